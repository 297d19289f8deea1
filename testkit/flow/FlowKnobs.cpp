/*
 * Runs the Register of each knob and step group in turn, so one call sets them all up.
 */
#include "testkit/flow/FlowKnobs.h"

#include "testkit/flow/BenchKnobs.h"
#include "testkit/flow/ListOpenBench.h"
#include "testkit/flow/ScaleKnobs.h"

// Needs no runner instance: groups such as LessonKnobs enter their handlers by name through static
// FlowRunner calls.
void FlowKnobs::RegisterAll() {
    LessonKnobs::Register();
    QuizKnobs::Register();
    ShellKnobs::Register();
    ServiceKnobs::Register();
    LetterKnobs::Register();
    TracingKnobs::Register();
    BenchKnobs::Register();
    ScaleKnobs::Register();
    ListOpenBench::Register();
}
