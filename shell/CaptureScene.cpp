/*
 * Polls the A key on each update and saves a screenshot while it is down, reusing one file name;
 * without a renderer it only logs.
 */
#include "shell/CaptureScene.h"

#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/IRenderer.h"
#include "platform/Log.h"
#include "platform/ui/InputSystem.h"

void CaptureScene::Update() {
    Engine* engine = Engine::Current();
    if (!engine->input().GetKey(KeyCode::A)) return;
    Log::Info("Capture");
    IRenderer* renderer = engine->renderer();
    if (!renderer) return;
    std::string error;
    if (!renderer->Screenshot(engine->files().PathOf(kFileName), &error))
        Log::Warning("Capture failed: " + error);
}
