#pragma once

#include <memory>
#include <string>

#include "platform/AsyncOperation.h"

class Scene;

// Scene loading on the current engine. Plain loads switch at the end of the frame.
class SceneManager {
  public:
    static void LoadScene(int buildIndex);
    static void LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static Scene* GetActiveScene();
};
