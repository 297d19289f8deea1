/*
 * Adds no knobs, so RegisterAll's call here has no effect.
 */
#include "app/lib/flow/FlowKnobs.h"

void QuizKnobs::Register() {}
