#pragma once

#include <memory>
#include <vector>

#include "framework/Singleton.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class AudioClip;
class AudioSource;

// Plays its tracks one after another in random order, never the same track twice in a row,
// for the whole run. The first such object survives scene changes; later ones remove
// themselves. It has its own audio source, muted by the settings' music switch (and by the
// stored switch from its first track on).
class BackgroundMusic : public Singleton<BackgroundMusic> {
  public:
    Ref<AudioSource> AudioComponent;
    std::vector<std::shared_ptr<AudioClip>> Song;
    static inline int lastRandomNumber = 0;

    void PlayGameMusic();
    // Uniform in [min, max), different from the last draw when the range allows it.
    int generateRandomNumber(int min, int max);
    Routine AudioPlay();

    void Awake() override;
};
