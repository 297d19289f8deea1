#pragma once

#include <vector>

#include "framework/PoolPolling.h"
#include "platform/audio/AudioSource.h"

// Audio sources that count as in use while they are playing.
class AudioSourcePool : public PoolPolling<AudioSource> {
  public:
    explicit AudioSourcePool(Ref<AudioSource> templateSource)
        : PoolPolling<AudioSource>(std::move(templateSource)) {}

    bool IsActive(AudioSource* source) override { return source->isPlaying(); }

    // Mutes or unmutes every source the pool has made, free or handed out, so that a source
    // muted while it was out does not come back muted (or unmuted) against the switch.
    void SetMuteAll(bool mute);

  protected:
    AudioSource* CreateCopy() override;

  private:
    std::vector<Ref<AudioSource>> made_;
};
