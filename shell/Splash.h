#pragma once

#include <memory>

#include "platform/AsyncOperation.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class Image;

// The plain splash: loads scene 1 in the background behind a progress bar and switches to it
// after a fixed wait.
class Splash : public Component {
  public:
    Ref<Image> slider;
    std::shared_ptr<AsyncOperation> async;
    int time = 6;
    float timeLoadAds = 0;

    void Start() override;
    // Starts the loading routine for scene number `id`.
    void LoadScene(int id);
    Routine I_LoadScene(int id);
};
