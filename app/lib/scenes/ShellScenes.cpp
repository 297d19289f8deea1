#include "app/lib/scenes/ShellScenes.h"

#include "app/lib/PlaceholderScene.h"
#include "app/lib/scenes/AppManagersBuilder.h"

// Until the shell is built the splash shows the engine's placeholder.
void ShellScenes::BuildSplash(App& app) {
    if (!AppManagersBuilder::Present()) AppManagersBuilder::Build(app);
    PlaceholderScene::Build();
}
void ShellScenes::BuildMain(App& app) {
    if (!AppManagersBuilder::Present()) AppManagersBuilder::Build(app);
}
void ShellScenes::BuildAlbum(App& app) {
    if (!AppManagersBuilder::Present()) AppManagersBuilder::Build(app);
}
void ShellScenes::BuildGame(App& app) {
    if (!AppManagersBuilder::Present()) AppManagersBuilder::Build(app);
}
