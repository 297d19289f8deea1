/*
 * Owns the back-end and, once a tick, advances it and syncs the sources that have voices.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/headless/HeadlessAudioBackend.h"

AudioSystem::AudioSystem() : backend_(std::make_unique<HeadlessAudioBackend>()) {}

AudioSystem::~AudioSystem() = default;

void AudioSystem::SetBackend(std::unique_ptr<IAudioBackend> backend) {
    if (!backend) backend = std::make_unique<HeadlessAudioBackend>();
    backend_ = std::move(backend);
    // A new back-end must be told now, because SetAppPaused returns early while the flag is
    // unchanged.
    backend_->SetAppPaused(appPaused_);
}

void AudioSystem::SetAppPaused(bool paused) {
    if (paused == appPaused_) return;
    appPaused_ = paused;
    backend_->SetAppPaused(paused);
}

void AudioSystem::Track(AudioSource* source) {
    Ref<AudioSource> ref(source);
    // A source that starts several sounds is listed once, so it is synced once a tick.
    if (std::find(tracked_.begin(), tracked_.end(), ref) == tracked_.end()) tracked_.push_back(ref);
}

void AudioSystem::Tick(double gameDt, double realDt) {
    if (Engine* e = Engine::Current()) SetAppPaused(e->IsPaused());
    // The back-end moves first, so voices that end in this tick are forgotten by the Sync below.
    backend_->Tick(gameDt, realDt);
    std::erase_if(tracked_, [](const Ref<AudioSource>& r) {
        AudioSource* s = r.get();
        return !s || !s->Sync();
    });
}
