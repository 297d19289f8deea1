#pragma once

// The click of the drawing area's buttons: the app's click sound, under the sound switch.
class DrawingSound {
  public:
    static void Click();
};
