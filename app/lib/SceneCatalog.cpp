/*
 * Ties scene numbers and names to the functions that build them; the builders keep a pointer to
 * the App, so it must live as long as they can be called.
 */
#include "app/lib/SceneCatalog.h"

#include <map>

#include "app/lib/App.h"
#include "app/lib/scenes/ShellScenes.h"
#include "app/lib/scenes/StoryContext.h"
#include "platform/Engine.h"

namespace {
// Built on first use, so AddExtra also works from another file's static initialiser.
std::map<std::string, SceneCatalog::Registrar>& Extras() {
    static std::map<std::string, SceneCatalog::Registrar> m;
    return m;
}
}  // namespace

void SceneCatalog::AddExtra(const std::string& name, Registrar registrar) {
    Extras().emplace(name, std::move(registrar));
}

std::vector<std::string> SceneCatalog::FirstScenePictures() {
    return ShellScenes::SplashPictures();
}

void SceneCatalog::RegisterAll(App& app) {
    Engine& e = app.engine();
    App* a = &app;
    // Number 0 is what FirstScene() returns, and FirstScenePictures() lists this scene's pictures;
    // the three must change together.
    e.RegisterScene(0, "Splash", [a] { ShellScenes::BuildSplash(*a); });
    e.RegisterScene(1, "Main", [a] { ShellScenes::BuildMain(*a); });
    e.RegisterScene(2, "Story", [a] { StoryScene::Build(*a); });
    e.RegisterScene(3, "Album", [a] { ShellScenes::BuildAlbum(*a); });
    e.RegisterScene(4, "Game", [a] { ShellScenes::BuildGame(*a); });
    for (auto& [name, registrar] : Extras()) registrar(app);
}
