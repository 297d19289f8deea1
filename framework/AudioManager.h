#pragma once

#include <memory>

#include "framework/AudioAsset.h"
#include "framework/AudioSourcePool.h"
#include "framework/AudioType.h"
#include "framework/MonoSingleton.h"
#include "platform/Ref.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

// Sound effects by type, the music channel and the two switches. Survives scene changes.
// Play operations do nothing before set-up (Start); errors inside them are logged as
// "[Exception]..." and never reach the caller.
class AudioManager : public MonoSingleton<AudioManager> {
  public:
    Ref<AudioSource> audioTemplate;
    std::unique_ptr<AudioSourcePool> audioSourcePool;
    std::shared_ptr<AudioAsset> audioAsset;
    Ref<AudioSource> soundSource;
    Ref<AudioSource> musicSource;
    bool isMusicOn = true;
    bool isSoundOn = true;
    bool isInit = false;

    std::shared_ptr<AudioClip> GetClip(AudioType audioType) const;
    // One-shots on soundSource, gated by the sound switch.
    void PlayOnceShot(AudioType type);
    // The click every button handler starts with; nothing when there is no sound manager.
    static void PlayClick();
    AudioSource* PlayClipOnceShot(const std::shared_ptr<AudioClip>& clip);
    // A one-shot on soundSource (nothing with the sound switch off).
    void PlayOnceShot(const std::shared_ptr<AudioClip>& clip);
    // On a pooled source; nothing with the sound switch off.
    void PlaySound(AudioType type);
    void PlaySound(const std::shared_ptr<AudioClip>& clip);
    void PlayMusic(AudioType audioType, float volume, bool isLoop);
    // Mute / unmute the music (its position keeps running).
    void PauseMusic();
    void UnPauseMusic();
    void SetMusic(bool isOn);
    // Applies to the current effects source and to every source of the pool.
    void SetSound(bool isOn);
    void MuteSound();
    void UnMuteSound();
    void StopSound();
    void PauseSound();
    void UnPauseSound();
    // A source from the pool, muted as the sound switch says.
    AudioSource* GetSource();

    // Only marks the manager to survive scene changes; the sound set-up is OnInit.
    void Initiate() override;
    // Creates the pool and the sound map; once.
    void OnInit();
    void Start() override { OnInit(); }

  private:
    void EnsureSoundSource();
};
