#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class AudioClip;

// One playing sound of a back-end; 0 is "none". Ids are unique across back-ends.
using AudioVoiceId = uint64_t;
// A raw PCM stream (a video's sound) mixed with the voices; 0 is "none".
using AudioStreamId = uint64_t;

// What plays sound: voices (a clip playing once or looping) and pulled PCM streams.
// All calls are made on the main thread. A voice is playing from Play until it ends, is
// stopped or fails; a paused voice still counts as playing here (sources decide what
// "is playing" means for their callers).
class IAudioBackend {
  public:
    // Streams are interleaved signed 16-bit stereo at this rate.
    static constexpr int kStreamRate = 44100;
    static constexpr int kStreamChannels = 2;
    // Fills `out` with up to `frames` stereo frames and returns how many it wrote; the rest is
    // silence. Desktop calls it on the audio thread, headless on the main thread in game time.
    using PullFn = std::function<size_t(int16_t* out, size_t frames)>;

    virtual ~IAudioBackend() = default;
    virtual std::string name() const = 0;

    // 0 when the clip cannot be played (the reason is logged once per clip).
    virtual AudioVoiceId Play(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void SetVolume(AudioVoiceId voice, float volume) = 0;
    virtual void SetLoop(AudioVoiceId voice, bool loop) = 0;
    virtual void SetPaused(AudioVoiceId voice, bool paused) = 0;
    virtual void Stop(AudioVoiceId voice) = 0;
    virtual bool IsPlaying(AudioVoiceId voice) const = 0;
    // Seconds into the clip (within the current pass of a looping voice).
    virtual double Position(AudioVoiceId voice) const = 0;
    // The volume the voice is heard at now (0 when muted or unknown).
    virtual float Volume(AudioVoiceId voice) const = 0;
    virtual size_t VoiceCount() const = 0;

    // The app went to the background (everything holds) or came back.
    virtual void SetAppPaused(bool paused) = 0;
    virtual void Tick(double gameDt, double realDt) = 0;

    virtual AudioStreamId OpenStream(PullFn pull) = 0;
    virtual void SetStreamVolume(AudioStreamId stream, float volume) = 0;
    virtual void SetStreamMuted(AudioStreamId stream, bool muted) = 0;
    virtual void SetStreamPaused(AudioStreamId stream, bool paused) = 0;
    virtual void CloseStream(AudioStreamId stream) = 0;

  protected:
    static uint64_t NextId() {
        static std::atomic<uint64_t> next{1};
        return next++;
    }
};
