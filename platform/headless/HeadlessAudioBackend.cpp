/*
 * Simulates sound output by keeping time only. Tick moves each unpaused voice along, removes or
 * wraps those that reach their length, then pulls from the open streams and discards the samples.
 * Volume and mute are just stored. Calls with an unknown id change nothing, and the getters answer
 * zero for one.
 */
#include "platform/headless/HeadlessAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/audio/AudioClip.h"

AudioVoiceId HeadlessAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
    if (!clip.readable()) {
        // insert reports whether the path was new, so an unreadable clip is logged once however
        // often it is played. The 0 returned stands for no voice.
        if (reported_.insert(clip.path()).second) Log::Warning(clip.error());
        return 0;
    }
    AudioVoiceId id = NextId();
    voices_[id] = Voice{clip.lengthSeconds(), 0, volume, loop, false};
    return id;
}

void HeadlessAudioBackend::SetVolume(AudioVoiceId voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

void HeadlessAudioBackend::SetLoop(AudioVoiceId voice, bool loop) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.loop = loop;
}

void HeadlessAudioBackend::SetPaused(AudioVoiceId voice, bool paused) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
}

void HeadlessAudioBackend::Stop(AudioVoiceId voice) {
    voices_.erase(voice);
}

double HeadlessAudioBackend::Position(AudioVoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0 : it->second.position;
}

float HeadlessAudioBackend::Volume(AudioVoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.f : it->second.volume;
}

void HeadlessAudioBackend::Tick(double gameDt, double /*realDt*/) {
    if (appPaused_ || gameDt <= 0) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        if (!v.paused) {
            v.position += gameDt;
            if (v.position >= v.length) {
                // A zero-length voice is removed even when looping, since fmod by zero gives NaN.
                if (!v.loop || v.length <= 0) {
                    it = voices_.erase(it);
                    continue;
                }
                // Keeps the overshoot: a 2 s loop that reaches 2.5 continues at 0.5.
                v.position = std::fmod(v.position, v.length);
            }
        }
        ++it;
    }
    // A callback may close streams: walk a copy of the ids.
    std::vector<AudioStreamId> ids;
    for (auto& [id, s] : streams_) ids.push_back(id);
    for (AudioStreamId id : ids) {
        // Looked up afresh each time, because an earlier callback in this tick may have closed the
        // stream.
        auto it = streams_.find(id);
        if (it == streams_.end() || it->second.paused || !it->second.pull) continue;
        // If the rate is 44100, a tick of 0.016 s owes 705.6 frames: 705 are pulled and 0.6 waits
        // for the next tick, so no time is lost to rounding.
        it->second.owed += gameDt * kStreamRate;
        const auto frames = static_cast<size_t>(it->second.owed);
        it->second.owed -= static_cast<double>(frames);
        scratch_.resize(frames * kStreamChannels);
        PullFn pull = it->second.pull;  // the stream may close itself while pulling
        if (frames > 0) pull(scratch_.data(), frames);
    }
}

AudioStreamId HeadlessAudioBackend::OpenStream(PullFn pull) {
    AudioStreamId id = NextId();
    streams_[id].pull = std::move(pull);
    return id;
}

void HeadlessAudioBackend::SetStreamVolume(AudioStreamId stream, float volume) {
    if (auto it = streams_.find(stream); it != streams_.end()) it->second.volume = volume;
}

void HeadlessAudioBackend::SetStreamMuted(AudioStreamId stream, bool muted) {
    if (auto it = streams_.find(stream); it != streams_.end()) it->second.muted = muted;
}

void HeadlessAudioBackend::SetStreamPaused(AudioStreamId stream, bool paused) {
    if (auto it = streams_.find(stream); it != streams_.end()) it->second.paused = paused;
}
