#pragma once

#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/audio/IAudioBackend.h"

class AudioClip;

// Plays a clip (once or looping) and any number of overlapping one-shots. `volume`, `mute`
// and `loop` may be written at any time; they reach the playing sounds within the frame.
// Mute silences everything on the source without changing its timing.
class AudioSource : public Component {
  public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;  // plays `clip` whenever the source becomes enabled

    ~AudioSource() override;

    // Starts `clip` from the beginning (one-shots carry on).
    void Play();
    // Plays `shot` once over whatever is playing, at volume × volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> shot, float volumeScale = 1);
    void Pause();
    void UnPause();
    // Stops the clip and every one-shot.
    void Stop();
    // The clip or a one-shot is playing (and the source is not paused).
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Seconds into the clip.
    float time() const;
    size_t oneShotsPlaying() const;
    // The back-end voices of the clip (first, when playing) and of the one-shots.
    std::vector<AudioVoiceId> voiceIds() const;

    // The authored fields of another source (a pool makes copies of a template).
    void CopySettingsFrom(const AudioSource& other);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Pushes the fields to the voices and forgets finished ones; false when nothing plays.
    bool Sync();

  private:
    struct Shot {
        AudioVoiceId voice;
        float scale;
    };
    IAudioBackend* Backend() const;
    float Heard(float scale) const { return mute ? 0.f : std::max(0.f, volume) * scale; }
    void Track();
    void StopVoices();

    AudioVoiceId main_ = 0;
    std::vector<Shot> shots_;
    bool paused_ = false;
    // What the voices were last given, to skip redundant back-end calls.
    float syncedVolume_ = -1;
    bool syncedMute_ = false;
    bool syncedLoop_ = false;
};
