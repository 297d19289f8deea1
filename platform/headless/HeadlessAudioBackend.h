#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/IAudioBackend.h"

// Plays nothing, but keeps every voice's time in game time with the clip's real length, so
// flows and tests see the timing a person would hear. Streams are pulled at their real rate
// of game time, as a sound card would.
class HeadlessAudioBackend : public IAudioBackend {
  public:
    std::string name() const override { return "headless"; }

    AudioVoiceId Play(const AudioClip& clip, float volume, bool loop) override;
    void SetVolume(AudioVoiceId voice, float volume) override;
    void SetLoop(AudioVoiceId voice, bool loop) override;
    void SetPaused(AudioVoiceId voice, bool paused) override;
    void Stop(AudioVoiceId voice) override;
    bool IsPlaying(AudioVoiceId voice) const override { return voices_.count(voice) > 0; }
    double Position(AudioVoiceId voice) const override;
    float Volume(AudioVoiceId voice) const override;
    size_t VoiceCount() const override { return voices_.size(); }

    void SetAppPaused(bool paused) override { appPaused_ = paused; }
    void Tick(double gameDt, double realDt) override;

    AudioStreamId OpenStream(PullFn pull) override;
    void SetStreamVolume(AudioStreamId stream, float volume) override;
    void SetStreamMuted(AudioStreamId stream, bool muted) override;
    void SetStreamPaused(AudioStreamId stream, bool paused) override;
    void CloseStream(AudioStreamId stream) override { streams_.erase(stream); }

  private:
    struct Voice {
        double length = 0;
        double position = 0;
        float volume = 1;
        bool loop = false;
        bool paused = false;
    };
    struct Stream {
        PullFn pull;
        float volume = 1;
        bool muted = false;
        bool paused = false;
        double owed = 0;  // frames due but not yet pulled (fractions carry over)
    };
    std::map<AudioVoiceId, Voice> voices_;
    std::map<AudioStreamId, Stream> streams_;
    std::set<std::string> reported_;
    std::vector<int16_t> scratch_;
    bool appPaused_ = false;
};
