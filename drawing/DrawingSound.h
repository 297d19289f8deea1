#pragma once

#include <memory>

#include "framework/AudioType.h"

class AudioClip;

// The sounds of the drawing area, under the sound switch: the app's click on its buttons, and
// the cheers and letter sounds of tracing.
class DrawingSound {
  public:
    static void Click();
    static void Play(AudioType type);
    // Nothing for an empty clip.
    static void PlayClip(const std::shared_ptr<AudioClip>& clip);
};
