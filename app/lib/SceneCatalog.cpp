#include "app/lib/SceneCatalog.h"

#include "app/lib/App.h"
#include "app/lib/PlaceholderScene.h"
#include "platform/Engine.h"

void SceneCatalog::RegisterAll(App& app) {
    Engine& e = app.engine();
    e.RegisterScene(0, "Placeholder", [] { PlaceholderScene::Build(); });
}
