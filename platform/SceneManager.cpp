/*
 * Forwards scene requests to the current engine, which does the loading; without an engine, plain
 * loads do nothing and the active scene is null.
 */
#include "platform/SceneManager.h"

#include "platform/Engine.h"

void SceneManager::LoadScene(int buildIndex) {
    if (auto* e = Engine::Current()) e->LoadScene(buildIndex);
}

void SceneManager::LoadScene(const std::string& name) {
    if (auto* e = Engine::Current()) e->LoadScene(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (auto* e = Engine::Current()) return e->LoadSceneAsync(buildIndex);
    // With no engine the caller still gets an operation object rather than null, but no load
    // stands behind it.
    return std::make_shared<AsyncOperation>();
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (auto* e = Engine::Current()) return e->LoadSceneAsync(name);
    return std::make_shared<AsyncOperation>();
}

Scene* SceneManager::GetActiveScene() {
    auto* e = Engine::Current();
    return e ? e->activeScene() : nullptr;
}
