#pragma once

#include "platform/Component.h"

// Counts the time the app spends in the foreground into LearningRecord's days. No frames run
// in the background, so only the frames' real time is added; it is written every
// `kWriteEvery` seconds and when the app goes to the background or quits. Lives for the run.
class PlayTimeCounter : public Component {
  public:
    static constexpr double kWriteEvery = 10;

    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

  private:
    void Write();
    double pending_ = 0;
};
