#include "testkit/flow/FlowKnobs.h"

#include "testkit/flow/BenchKnobs.h"

void FlowKnobs::RegisterAll() {
    LessonKnobs::Register();
    QuizKnobs::Register();
    ShellKnobs::Register();
    ServiceKnobs::Register();
    BenchKnobs::Register();
}
