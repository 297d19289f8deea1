#pragma once

#include <functional>
#include <string>

// The interstitial gate the lesson screens pass on their way: the app's ad controller decides
// and runs `done` exactly once. Without a controller (a bare test scene) `done` runs at once.
class AdGate {
  public:
    static void ShowAdUnit(std::function<void()> done, const std::string& position);
    static void ShowMRECs();
    static void HideMRECs();
};
