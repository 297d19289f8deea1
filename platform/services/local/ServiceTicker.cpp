/*
 * Passes each frame's Update to the scheduler, if one is set.
 */
#include "platform/services/local/ServiceTicker.h"

#include "platform/services/local/ServiceScheduler.h"

void ServiceTicker::Update() {
    if (scheduler) scheduler->Tick();
}
