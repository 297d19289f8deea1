/*
 * Stands in for the sound device and opens it only when it is needed. Play, OpenStream and the
 * second Tick go through Device(), which does the opening; the other calls reach a device that
 * exists and otherwise do nothing or answer with zero, false or a placeholder name. Of the
 * settings made before opening, only the app's paused state is kept and handed on.
 */
#include "app/lib/DeferredAudioBackend.h"

#include "platform/Log.h"
#include "platform/headless/HeadlessAudioBackend.h"

DeferredAudioBackend::DeferredAudioBackend(Opener open) : open_(std::move(open)) {}

IAudioBackend& DeferredAudioBackend::Device() {
    // The opener runs once: after a failure the headless back-end fills device_, so later calls
    // neither try again nor repeat the warning.
    if (!device_) {
        std::string error;
        device_ = open_(&error);
        if (!device_) {
            Log::Warning("No sound: " + error);
            device_ = std::make_unique<HeadlessAudioBackend>();
        }
        // The app may have been paused before the device existed, and the new device has not heard
        // of it.
        device_->SetAppPaused(appPaused_);
    }
    return *device_;
}

std::string DeferredAudioBackend::name() const {
    return device_ ? device_->name() : "not open yet";
}

AudioVoiceId DeferredAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
    return Device().Play(clip, volume, loop);
}

void DeferredAudioBackend::SetVolume(AudioVoiceId voice, float volume) {
    if (device_) device_->SetVolume(voice, volume);
}

void DeferredAudioBackend::SetLoop(AudioVoiceId voice, bool loop) {
    if (device_) device_->SetLoop(voice, loop);
}

void DeferredAudioBackend::SetPaused(AudioVoiceId voice, bool paused) {
    if (device_) device_->SetPaused(voice, paused);
}

void DeferredAudioBackend::Stop(AudioVoiceId voice) {
    if (device_) device_->Stop(voice);
}

bool DeferredAudioBackend::IsPlaying(AudioVoiceId voice) const {
    return device_ && device_->IsPlaying(voice);
}

double DeferredAudioBackend::Position(AudioVoiceId voice) const {
    return device_ ? device_->Position(voice) : 0.0;
}

float DeferredAudioBackend::Volume(AudioVoiceId voice) const {
    return device_ ? device_->Volume(voice) : 0.f;
}

size_t DeferredAudioBackend::VoiceCount() const {
    return device_ ? device_->VoiceCount() : 0;
}

void DeferredAudioBackend::SetAppPaused(bool paused) {
    appPaused_ = paused;
    if (device_) device_->SetAppPaused(paused);
}

void DeferredAudioBackend::Tick(double gameDt, double realDt) {
    // The first tick runs before the first frame is drawn, the second after it was presented.
    if (!device_ && ++ticks_ < 2) return;
    // The skipped tick's time is not made up for. When a sound has already opened the device, the
    // first tick comes through as well.
    Device().Tick(gameDt, realDt);
}

AudioStreamId DeferredAudioBackend::OpenStream(PullFn pull) {
    return Device().OpenStream(std::move(pull));
}

void DeferredAudioBackend::SetStreamVolume(AudioStreamId stream, float volume) {
    if (device_) device_->SetStreamVolume(stream, volume);
}

void DeferredAudioBackend::SetStreamMuted(AudioStreamId stream, bool muted) {
    if (device_) device_->SetStreamMuted(stream, muted);
}

void DeferredAudioBackend::SetStreamPaused(AudioStreamId stream, bool paused) {
    if (device_) device_->SetStreamPaused(stream, paused);
}

void DeferredAudioBackend::CloseStream(AudioStreamId stream) {
    if (device_) device_->CloseStream(stream);
}
