#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/IAudioBackend.h"

struct Mix_Chunk;

// Real playback through SDL2_mixer: 44100 Hz stereo, one mixer channel per voice (more are
// allocated when all are busy), chunks cached per clip path. Streams play as an effect on a
// channel that loops silence, so the channel's volume and pause apply to them as to voices.
class SdlMixerAudioBackend : public IAudioBackend {
  public:
    // Null with *error when no audio device opens (SDL_AUDIODRIVER=dummy always opens).
    static std::unique_ptr<SdlMixerAudioBackend> Open(std::string* error);
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    std::string name() const override { return "sdl_mixer"; }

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

    int channelCount() const { return channels_; }

  private:
    SdlMixerAudioBackend() = default;
    struct Voice {
        int channel = -1;
        Mix_Chunk* chunk = nullptr;
        double length = 0;
        bool loop = false;
        bool paused = false;
        uint64_t startMs = 0;     // when the current pass began
        uint64_t pausedMs = 0;    // time held since then
        uint64_t pauseBegan = 0;  // while held
    };
    struct Stream {
        int channel = -1;
        PullFn pull;
        float volume = 1;
        bool muted = false;
        bool paused = false;
    };
    static void StreamEffect(int channel, void* samples, int bytes, void* udata);

    Mix_Chunk* ChunkFor(const AudioClip& clip);
    int FreeChannel();
    bool ChannelPlaying(int channel) const;
    bool Held(const Voice& v) const { return v.paused || appPaused_; }
    void Hold(Voice& v, bool held);
    void ApplyStreamVolume(const Stream& s);
    void Forget(AudioVoiceId voice);

    int channels_ = 0;
    std::vector<uint64_t> owner_;  // per channel: the voice or stream on it, 0 when free
    std::map<AudioVoiceId, Voice> voices_;
    std::map<AudioStreamId, std::unique_ptr<Stream>> streams_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> failed_;
    std::vector<uint8_t> silence_;
    Mix_Chunk* silentChunk_ = nullptr;
    bool appPaused_ = false;
};
