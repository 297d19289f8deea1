/*
 * Has no knobs to add; RegisterAll still calls it in turn.
 */
#include "app/lib/flow/FlowKnobs.h"

void ShellKnobs::Register() {}
