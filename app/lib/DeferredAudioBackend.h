#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/audio/IAudioBackend.h"

// The sound device opened after the first frame is on screen (or at the first sound, if one
// comes sooner), so that start-up does not wait for the mixer and its libraries. Until then no
// voice exists; a device that does not open leaves the headless back-end in its place.
class DeferredAudioBackend : public IAudioBackend {
  public:
    using Opener = std::function<std::unique_ptr<IAudioBackend>(std::string* error)>;
    explicit DeferredAudioBackend(Opener open);

    std::string name() const override;
    AudioVoiceId Play(const AudioClip& clip, float volume, bool loop) override;
    void SetVolume(AudioVoiceId voice, float volume) override;
    void SetLoop(AudioVoiceId voice, bool loop) override;
    void SetPaused(AudioVoiceId voice, bool paused) override;
    void Stop(AudioVoiceId voice) override;
    bool IsPlaying(AudioVoiceId voice) const override;
    double Position(AudioVoiceId voice) const override;
    float Volume(AudioVoiceId voice) const override;
    size_t VoiceCount() const override;
    void SetAppPaused(bool paused) override;
    void Tick(double gameDt, double realDt) override;
    AudioStreamId OpenStream(PullFn pull) override;
    void SetStreamVolume(AudioStreamId stream, float volume) override;
    void SetStreamMuted(AudioStreamId stream, bool muted) override;
    void SetStreamPaused(AudioStreamId stream, bool paused) override;
    void CloseStream(AudioStreamId stream) override;

  private:
    IAudioBackend& Device();

    Opener open_;
    std::unique_ptr<IAudioBackend> device_;  // once opened (or the headless one in its place)
    bool appPaused_ = false;
    int ticks_ = 0;
};
