/*
 * Registers no knobs; the empty body gives FlowKnobs::RegisterAll something to call.
 */
#include "app/lib/flow/FlowKnobs.h"

void LessonKnobs::Register() {}
