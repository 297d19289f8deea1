#pragma once

#include <functional>
#include <string>

// The quiz's way to the ad controller. Every navigation hands its next step over as a
// completion; without a controller (a scene built for a test) the step simply goes on.
class QuizAds {
  public:
    // The interstitial gate: no ad-shown callback, the interval respected.
    static void Interstitial(std::function<void()> actionDone, const std::string& position);
    // A help: `actionDone` runs only when the reward is earned.
    static void Reward(std::function<void()> actionDone);
    static void ShowMRECs();
    static void HideMRECs();
    static void SetDone();
};
