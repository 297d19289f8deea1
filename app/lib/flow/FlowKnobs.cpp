#include "app/lib/flow/FlowKnobs.h"

void FlowKnobs::RegisterAll() {
    LessonKnobs::Register();
    QuizKnobs::Register();
    ShellKnobs::Register();
    ServiceKnobs::Register();
}
