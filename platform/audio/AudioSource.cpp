/*
 * Turns a source's fields into back-end voices: at most one for the clip, plus one for each
 * one-shot. Play and PlayOneShot start voices and register the source with AudioSystem, whose Tick
 * calls Sync until it returns false. Finished voices stay listed between Syncs, so isPlaying and
 * oneShotsPlaying ask the back-end about each id.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"

AudioSource::~AudioSource() {
    StopVoices();
}

IAudioBackend* AudioSource::Backend() const {
    Engine* e = Engine::Current();
    return e ? &e->audio().backend() : nullptr;
}

void AudioSource::Track() {
    syncedVolume_ = volume;
    syncedMute_ = mute;
    syncedLoop_ = loop;
    if (Engine* e = Engine::Current()) e->audio().Track(this);
}

void AudioSource::Play() {
    IAudioBackend* b = Backend();
    if (!b) return;
    if (main_) b->Stop(main_);
    main_ = 0;
    // main_ is already 0, so this wakes only the one-shots. It comes before the clip check, so
    // Play without a clip still ends a pause.
    if (paused_) UnPause();
    if (!clip) return;
    main_ = b->Play(*clip, Heard(1), loop);
    if (main_) Track();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> shot, float volumeScale) {
    IAudioBackend* b = Backend();
    if (!b || !shot) return;
    AudioVoiceId v = b->Play(*shot, Heard(volumeScale), false);
    if (!v) return;
    // A one-shot started on a paused source is held at once and waits for UnPause with the others.
    if (paused_) b->SetPaused(v, true);
    shots_.push_back({v, volumeScale});
    Track();
}

void AudioSource::Pause() {
    IAudioBackend* b = Backend();
    paused_ = true;
    if (!b) return;
    if (main_) b->SetPaused(main_, true);
    for (auto& s : shots_) b->SetPaused(s.voice, true);
}

void AudioSource::UnPause() {
    IAudioBackend* b = Backend();
    paused_ = false;
    if (!b) return;
    if (main_) b->SetPaused(main_, false);
    for (auto& s : shots_) b->SetPaused(s.voice, false);
}

void AudioSource::StopVoices() {
    if (main_ == 0 && shots_.empty()) return;
    // With no engine there is no back-end to tell, but the ids are forgotten all the same.
    if (IAudioBackend* b = Backend()) {
        if (main_) b->Stop(main_);
        for (auto& s : shots_) b->Stop(s.voice);
    }
    main_ = 0;
    shots_.clear();
}

void AudioSource::Stop() {
    StopVoices();
    paused_ = false;
}

bool AudioSource::isPlaying() const {
    if (paused_) return false;
    IAudioBackend* b = Backend();
    if (!b) return false;
    if (main_ && b->IsPlaying(main_)) return true;
    return std::any_of(shots_.begin(), shots_.end(),
                       [&](const Shot& s) { return b->IsPlaying(s.voice); });
}

size_t AudioSource::oneShotsPlaying() const {
    IAudioBackend* b = Backend();
    if (!b) return 0;
    return static_cast<size_t>(std::count_if(shots_.begin(), shots_.end(),
                                             [&](const Shot& s) { return b->IsPlaying(s.voice); }));
}

std::vector<AudioVoiceId> AudioSource::voiceIds() const {
    std::vector<AudioVoiceId> ids;
    if (main_) ids.push_back(main_);
    for (auto& s : shots_) ids.push_back(s.voice);
    return ids;
}

float AudioSource::time() const {
    IAudioBackend* b = Backend();
    return b && main_ ? static_cast<float>(b->Position(main_)) : 0.f;
}

// Copies settings only: voices and the pause stay with their source, and the clip object is
// shared.
void AudioSource::CopySettingsFrom(const AudioSource& other) {
    clip = other.clip;
    volume = other.volume;
    loop = other.loop;
    mute = other.mute;
    playOnAwake = other.playOnAwake;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // Stop also clears the pause, so a source enabled again does not hold its new sounds.
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

bool AudioSource::Sync() {
    IAudioBackend* b = Backend();
    if (!b) return false;
    // A paused voice still counts as playing for the back-end, so a paused source keeps its voices
    // and stays tracked.
    if (main_ && !b->IsPlaying(main_)) main_ = 0;
    std::erase_if(shots_, [&](const Shot& s) { return !b->IsPlaying(s.voice); });
    if (main_ == 0 && shots_.empty()) return false;
    if (volume != syncedVolume_ || mute != syncedMute_) {
        if (main_) b->SetVolume(main_, Heard(1));
        // Each one-shot keeps its own scale: volume 0.5 with scale 0.8 is heard at 0.4.
        for (auto& s : shots_) b->SetVolume(s.voice, Heard(s.scale));
        syncedVolume_ = volume;
        syncedMute_ = mute;
    }
    // Only the clip's voice can loop; one-shots are started with loop off.
    if (loop != syncedLoop_ && main_) b->SetLoop(main_, loop);
    syncedLoop_ = loop;
    return true;
}
