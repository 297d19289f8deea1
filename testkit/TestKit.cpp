/*
 * Registers the flow knobs and gives the scene catalog a callback that registers "Placeholder" as
 * scene 100 with an app's engine.
 */
#include "testkit/TestKit.h"

#include "app/lib/App.h"
#include "app/lib/SceneCatalog.h"
#include "platform/Engine.h"
#include "testkit/PlaceholderScene.h"
#include "testkit/flow/FlowKnobs.h"

void TestKit::Install() {
    FlowKnobs::RegisterAll();
    SceneCatalog::AddExtra("Placeholder", [](App& app) {
        app.engine().RegisterScene(100, "Placeholder", [] { PlaceholderScene::Build(); });
    });
}
