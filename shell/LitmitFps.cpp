/*
 * Writes engine-wide settings, so the last such component to start wins.
 */
#include "shell/LitmitFps.h"

#include "platform/Engine.h"

void LitmitFps::Start() {
    Engine* engine = Engine::Current();
    engine->vSyncCount = 0;
    engine->targetFrameRate = targetFrameRate;
}
