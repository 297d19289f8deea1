/*
 * Sends effects through soundSource or pooled sources, and music through musicSource. Nothing
 * plays until OnInit has run. The two switches work differently: with sound off new effects are
 * not started, while with music off a track still starts, only muted, so switching music on lets
 * it be heard part-way through. soundSource is shared state, since PlaySound points it at the
 * pooled source it just took, and later one-shots then play on that source.
 */
#include "framework/AudioManager.h"

#include <stdexcept>

#include "framework/FrameWorkUtility.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace {
// What a missing authored part raises inside a play operation (caught and logged there).
[[noreturn]] void Missing(const char* what) {
    throw std::runtime_error(std::string("AudioManager: no ") + what);
}
}  // namespace

void AudioManager::Initiate() {
    GameObject::DontDestroyOnLoad(gameObject());
}

void AudioManager::OnInit() {
    // A second run would replace the pool, and with it the list of sources that muting relies on.
    if (isInit) return;
    isInit = true;
    audioSourcePool = std::make_unique<AudioSourcePool>(audioTemplate);
    if (audioAsset) audioAsset->InitDic();
}

std::shared_ptr<AudioClip> AudioManager::GetClip(AudioType audioType) const {
    if (!isInit || !audioAsset) return nullptr;
    return audioAsset->GetClip(audioType);
}

void AudioManager::EnsureSoundSource() {
    // A source that is already there is kept, be it an assigned one or the one PlaySound took
    // last.
    if (!soundSource) soundSource = Ref<AudioSource>(gameObject()->AddComponent<AudioSource>());
}

void AudioManager::PlayOnceShot(AudioType type) {
    try {
        if (!isInit || !isSoundOn) return;
        EnsureSoundSource();
        if (!audioAsset) Missing("sound set");
        // A type without a clip is passed over silently, whereas a missing sound set is logged as
        // an error.
        if (auto clip = GetClip(type)) soundSource->PlayOneShot(clip);
    } catch (const std::exception& e) {
        FrameWorkUtility::Log(e);
    }
}

// Returns the source even when the clip is null and nothing was played; nullptr means not set up,
// sound off or a logged error.
AudioSource* AudioManager::PlayClipOnceShot(const std::shared_ptr<AudioClip>& clip) {
    try {
        if (!isInit || !isSoundOn) return nullptr;
        EnsureSoundSource();
        if (clip) soundSource->PlayOneShot(clip);
        return soundSource.get();
    } catch (const std::exception& e) {
        FrameWorkUtility::Log(e);
        return nullptr;
    }
}

void AudioManager::PlayOnceShot(const std::shared_ptr<AudioClip>& clip) {
    try {
        if (!isInit || !isSoundOn) return;
        // Unlike the overload by type, this one does not create a source on demand; it logs the
        // lack of one.
        if (!soundSource) Missing("effects source");
        if (clip) soundSource->PlayOneShot(clip);
    } catch (const std::exception& e) {
        FrameWorkUtility::Log(e);
    }
}

void AudioManager::PlaySound(AudioType type) {
    Log::Info("PlayAudio");
    try {
        if (!isInit) return;
        if (!audioAsset) Missing("sound set");
        // The sound switch is checked in the overload, which also drops the null that GetClip
        // gives for an unmapped type.
        PlaySound(GetClip(type));
    } catch (const std::exception& e) {
        FrameWorkUtility::Log(e);
    }
}

void AudioManager::PlaySound(const std::shared_ptr<AudioClip>& clip) {
    try {
        // Sounds off means silence, clicks of the menus and the player included.
        if (!isInit || !isSoundOn || !clip) return;
        AudioSource* source = GetSource();
        if (!source) Missing("pooled source");
        // From here on StopSound, PauseSound and UnPauseSound act on this effect and no longer on
        // an earlier one, which can play on. MuteSound still reaches the earlier ones through the
        // pool.
        soundSource = Ref<AudioSource>(source);
        source->gameObject()->SetParent(gameObject());
        source->clip = clip;
        source->loop = false;
        source->Play();
    } catch (const std::exception& e) {
        FrameWorkUtility::Log(e);
    }
}

void AudioManager::PlayMusic(AudioType audioType, float volume, bool isLoop) {
    if (!isInit) return;
    AudioSource* music = musicSource.get();
    auto clip = GetClip(audioType);
    // An unmapped type, or no sound set at all, stops the current track and logs the type, so the
    // old music does not run on in place of the requested one.
    if (clip) {
        if (!music) return;
        music->volume = volume;
        music->loop = isLoop;
        music->clip = clip;
        // Music that is off starts muted, so it is never heard, not even for a frame.
        music->mute = !isMusicOn;
        music->Play();
    } else {
        if (music) music->Stop();
        Log::Error("Miss AudioType :" + AudioTypeName(audioType));
    }
}

// Leaves isMusicOn as it is, so the next PlayMusic sets the mute from the switch again.
void AudioManager::PauseMusic() {
    if (AudioSource* music = musicSource.get()) music->mute = true;
}

void AudioManager::UnPauseMusic() {
    if (AudioSource* music = musicSource.get()) music->mute = false;
}

void AudioManager::SetMusic(bool isOn) {
    isMusicOn = isOn;
    if (isOn)
        UnPauseMusic();
    else
        PauseMusic();
}

void AudioManager::SetSound(bool isOn) {
    isSoundOn = isOn;
    if (isOn)
        UnMuteSound();
    else
        MuteSound();
}

void AudioManager::MuteSound() {
    if (AudioSource* s = soundSource.get()) s->mute = true;
    // Both steps are needed: soundSource may be a component the pool did not make, and the pool
    // may have other sources still playing.
    if (audioSourcePool) audioSourcePool->SetMuteAll(true);
}

void AudioManager::UnMuteSound() {
    if (AudioSource* s = soundSource.get()) s->mute = false;
    if (audioSourcePool) audioSourcePool->SetMuteAll(false);
}

void AudioManager::StopSound() {
    if (AudioSource* s = soundSource.get()) s->Stop();
}

void AudioManager::PauseSound() {
    if (AudioSource* s = soundSource.get()) s->Pause();
}

void AudioManager::UnPauseSound() {
    if (AudioSource* s = soundSource.get()) s->UnPause();
}

// Throws when the pool has not been created. PlaySound catches that; a direct caller has to call
// OnInit first or handle it.
AudioSource* AudioManager::GetSource() {
    if (!audioSourcePool) Missing("source pool");
    AudioSource* source = audioSourcePool->Get();
    // Whatever the source went through while it was out, it comes back following the switch.
    if (source) source->mute = !isSoundOn;
    return source;
}

void AudioManager::PlayClick() {
    if (AudioManager* audio = Instance()) audio->PlayOnceShot(AudioType::Click);
}
