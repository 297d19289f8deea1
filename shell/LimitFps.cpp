/*
 * Start turns vertical sync off and applies the component's frame rate.
 */
#include "shell/LimitFps.h"

#include "platform/Engine.h"

void LimitFps::Start() {
    Engine* engine = Engine::Current();
    engine->vSyncCount = 0;
    engine->targetFrameRate = targetFrameRate;
}
