#pragma once

// The store-rating prompt counter shared by the quiz home and play screens: every show of
// either counts, and the third one opens the rate-us popup, once per install.
class RatePrompt {
  public:
    // Run on every show of a counting screen.
    static void OnScreenShown();
};
