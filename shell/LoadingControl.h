#pragma once

#include <memory>
#include <string>

#include "platform/AsyncOperation.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class Image;
class Slider;
class Text;

// The splash of the app: loads scene 1 in the background behind a 6 s progress bar, then
// hands over through the app-open ad request.
class LoadingControl : public Component {
  public:
    Ref<Text> tmpLoading;
    float time = 6.f;
    Ref<Image> slider;
    Ref<Slider> hiddenSlider;
    std::shared_ptr<AsyncOperation> async;

    void Start() override;
    // Loads scene number `id`; the switch passes the app-open ad request.
    void LoadScene(int id);
    // Loads the scene by name; the switch follows the bar directly (no ad).
    void LoadSceneByName(const std::string& name);

    Routine I_LoadScene(int id);
    Routine I_LoadSceneByName(std::string name);

  private:
    // Steps shared by both: waits for the held load `async`, then runs the bar over `time`.
    Routine FillBar();
};
