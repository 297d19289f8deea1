/*
 * Gathers the knob groups' registration behind one call, run in the order listed.
 */
#include "app/lib/flow/FlowKnobs.h"

#include "app/lib/flow/BenchKnobs.h"

void FlowKnobs::RegisterAll() {
    LessonKnobs::Register();
    QuizKnobs::Register();
    ShellKnobs::Register();
    ServiceKnobs::Register();
    BenchKnobs::Register();
}
