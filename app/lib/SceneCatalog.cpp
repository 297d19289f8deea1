#include "app/lib/SceneCatalog.h"

#include "app/lib/App.h"
#include "app/lib/PlaceholderScene.h"
#include "app/lib/scenes/ShellScenes.h"
#include "app/lib/scenes/StoryContext.h"
#include "platform/Engine.h"

void SceneCatalog::RegisterAll(App& app) {
    Engine& e = app.engine();
    App* a = &app;
    e.RegisterScene(0, "Splash", [a] { ShellScenes::BuildSplash(*a); });
    e.RegisterScene(1, "Main", [a] { ShellScenes::BuildMain(*a); });
    e.RegisterScene(2, "Story", [a] { StoryScene::Build(*a); });
    e.RegisterScene(3, "Album", [a] { ShellScenes::BuildAlbum(*a); });
    e.RegisterScene(4, "Game", [a] { ShellScenes::BuildGame(*a); });
    // A development scene for trying the engine layer.
    e.RegisterScene(100, "Placeholder", [] { PlaceholderScene::Build(); });
}
