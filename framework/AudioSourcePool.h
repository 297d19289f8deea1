#pragma once

#include "framework/PoolPolling.h"
#include "platform/audio/AudioSource.h"

// Audio sources that count as in use while they are playing.
class AudioSourcePool : public PoolPolling<AudioSource> {
  public:
    explicit AudioSourcePool(Ref<AudioSource> templateSource)
        : PoolPolling<AudioSource>(std::move(templateSource)) {}

    bool IsActive(AudioSource* source) override { return source->isPlaying(); }

  protected:
    AudioSource* CreateCopy() override;
};
