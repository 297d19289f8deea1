/*
 * Forwards each Update to the scheduler's Tick once one is set.
 */
#include "platform/services/ServiceTicker.h"

#include "platform/services/ServiceScheduler.h"

void ServiceTicker::Update() {
    if (scheduler) scheduler->Tick();
}
