#pragma once

#include <memory>
#include <vector>

#include "platform/Ref.h"
#include "platform/audio/IAudioBackend.h"

class AudioSource;

// Owned by the engine and ticked once a frame after the tweens: advances the back-end and
// pushes the sources' volume, mute and loop fields to their voices. Starts with the headless
// back-end; the desktop runner installs the real one before the first scene.
class AudioSystem {
  public:
    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Voices of the old back-end are dropped (meant for start-up, before anything plays).
    void SetBackend(std::unique_ptr<IAudioBackend> backend);
    IAudioBackend& backend() { return *backend_; }

    // The app went to the background or came back; the engine's pause is also followed in Tick.
    void SetAppPaused(bool paused);
    void Tick(double gameDt, double realDt);

    // A source with voices; kept in step once a frame until it has none.
    void Track(AudioSource* source);

  private:
    std::unique_ptr<IAudioBackend> backend_;
    std::vector<Ref<AudioSource>> tracked_;
    bool appPaused_ = false;
};
