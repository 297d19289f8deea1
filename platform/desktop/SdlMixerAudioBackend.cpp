/*
 * Plays clips and pulled streams on SDL_mixer channels. Open loads the library, opens the device
 * and sets up the channel table; Play and OpenStream then take a channel from FreeChannel and
 * record a fresh id as its owner, and later calls find the channel through that id. A voice's
 * position is not read from the mixer but worked out from clock times kept by Play, Hold and Tick.
 * Tick has to run regularly, since it drops ended voices and restarts those switched to looping.
 */
#include "platform/desktop/SdlMixerAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Log.h"
#include "platform/audio/AudioClip.h"
#include "platform/desktop/MixerLibrary.h"

namespace {
constexpr int kInitialChannels = 16;
constexpr int kChunkFrames = 1024;

// Only called once MixerLibrary::Load succeeded (no back-end exists otherwise).
const MixerLibrary& Mix() {
    return *MixerLibrary::Load();
}

// Clamps to 0..1 before scaling to the mixer's 0..128, so 0.5 gives 64 and 1.7 gives 128. A
// negative value must not get through, because the mixer takes -1 as a query.
int MixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::Open(std::string* error) {
    std::string why;
    if (!MixerLibrary::Load(&why)) {
        if (error) *error = why;
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    Mix().Init(MIX_INIT_OGG | MIX_INIT_MP3);
    // No format changes allowed: SDL converts, so streams can be written as S16 stereo 44100.
    if (Mix().OpenAudioDevice(kStreamRate, AUDIO_S16SYS, kStreamChannels, kChunkFrames, nullptr,
                              0) != 0) {
        // The error text is copied first, since shutting down could replace it. No object exists
        // yet, so no destructor would undo the steps above.
        if (error) *error = std::string("SDL_mixer: ") + SDL_GetError();
        Mix().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerAudioBackend> b(new SdlMixerAudioBackend());
    b->channels_ = Mix().AllocateChannels(kInitialChannels);
    b->owner_.assign(static_cast<size_t>(b->channels_), 0);
    // 1024 stereo frames of 16-bit samples make 4096 bytes. The chunk points into this buffer
    // without copying it, so silence_ must not be resized or reassigned while silentChunk_ is in
    // use.
    b->silence_.assign(kChunkFrames * kStreamChannels * sizeof(int16_t), 0);
    b->silentChunk_ =
        Mix().QuickLoad_RAW(b->silence_.data(), static_cast<Uint32>(b->silence_.size()));
    Log::Info(std::string("Audio: SDL_mixer on the '") + SDL_GetCurrentAudioDriver() + "' driver");
    return b;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    Mix().HaltChannel(-1);  // also removes the stream effects, under the audio lock
    streams_.clear();
    for (auto& [path, chunk] : chunks_) Mix().FreeChunk(chunk);
    if (silentChunk_) Mix().FreeChunk(silentChunk_);
    Mix().CloseAudio();
    Mix().Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Loads a clip on first use; the cache owns the chunk until the destructor. A path that failed
// goes into failed_, so it is neither read nor logged again.
Mix_Chunk* SdlMixerAudioBackend::ChunkFor(const AudioClip& clip) {
    if (auto it = chunks_.find(clip.path()); it != chunks_.end()) return it->second;
    if (failed_.count(clip.path())) return nullptr;
    Mix_Chunk* chunk = Mix().LoadWAV_RW(SDL_RWFromFile(clip.path().c_str(), "rb"), 1);
    if (!chunk) {
        failed_.insert(clip.path());
        Log::Warning("cannot read sound \"" + clip.path() + "\": " + SDL_GetError());
        return nullptr;
    }
    chunks_[clip.path()] = chunk;
    return chunk;
}

bool SdlMixerAudioBackend::ChannelPlaying(int channel) const {
    return Mix().Playing(channel) != 0;  // paused channels count as playing
}

// Returns a channel with no owner and nothing playing, reclaiming those whose once-only voice has
// ended since the last Tick. A looping voice keeps its channel even when silent, because Tick
// restarts it there, and a stream's channel is passed over because it has an owner. With all 16
// busy the mixer is asked for 32 and channel 16, the first new one, is returned; -1 means it gave
// no more.
int SdlMixerAudioBackend::FreeChannel() {
    for (int c = 0; c < channels_; ++c) {
        uint64_t& who = owner_[static_cast<size_t>(c)];
        if (who && voices_.count(who) && !ChannelPlaying(c) && !voices_[who].loop) {
            voices_.erase(who);  // ended without anyone asking
            who = 0;
        }
        if (who == 0 && !ChannelPlaying(c)) return c;
    }
    const int first = channels_;
    channels_ = Mix().AllocateChannels(channels_ * 2);
    owner_.resize(static_cast<size_t>(channels_), 0);
    return first < channels_ ? first : -1;
}

AudioVoiceId SdlMixerAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return 0;
    const int ch = FreeChannel();
    if (ch < 0) return 0;
    Mix().Volume(ch, MixVolume(volume));
    if (Mix().PlayChannelTimed(ch, chunk, loop ? -1 : 0, -1) < 0) {
        Log::Warning("cannot play sound \"" + clip.path() + "\": " + SDL_GetError());
        return 0;
    }
    AudioVoiceId id = NextId();
    Voice v;
    v.channel = ch;
    v.chunk = chunk;
    v.length = clip.lengthSeconds();
    // A clip without a known length gets it from the decoded bytes, already in the device's
    // format: 88200 bytes at 44100 Hz, stereo, 2 bytes a sample, last 0.5 s.
    if (v.length <= 0) {
        int freq = 0, channels = 0;
        Uint16 format = 0;
        Mix().QuerySpec(&freq, &format, &channels);
        v.length = static_cast<double>(chunk->alen) / (freq * channels * sizeof(int16_t));
    }
    v.loop = loop;
    v.startMs = SDL_GetTicks64();
    voices_[id] = v;
    owner_[static_cast<size_t>(ch)] = id;
    // A voice started while the app is paused is held at once; with pauseBegan equal to startMs
    // its position stays 0 until the app resumes.
    if (appPaused_) {
        Mix().Pause(ch);
        voices_[id].pauseBegan = v.startMs;
    }
    return id;
}

void SdlMixerAudioBackend::SetVolume(AudioVoiceId voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end())
        Mix().Volume(it->second.channel, MixVolume(volume));
}

void SdlMixerAudioBackend::SetLoop(AudioVoiceId voice, bool loop) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.loop == loop) return;
    Voice& v = it->second;
    v.loop = loop;
    // Looping off: let the current pass end. Looping on: Tick starts it again when it ends.
    if (!loop && ChannelPlaying(v.channel)) {
        const double left = v.length - Position(voice);
        // At least 1 ms, because the mixer takes 0 as no expiry and the channel would loop on.
        Mix().ExpireChannel(v.channel, std::max(1, static_cast<int>(left * 1000)));
    }
}

// Called only when the held state really changes: a second hold would overwrite pauseBegan and
// lose the time already held.
void SdlMixerAudioBackend::Hold(Voice& v, bool held) {
    const uint64_t now = SDL_GetTicks64();
    if (held) {
        v.pauseBegan = now;
        Mix().Pause(v.channel);
    } else {
        v.pausedMs += now - v.pauseBegan;
        Mix().Resume(v.channel);
    }
}

// A voice is held while it or the app is paused, so unpausing it under a paused app just records
// the flag.
void SdlMixerAudioBackend::SetPaused(AudioVoiceId voice, bool paused) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.paused == paused) return;
    const bool wasHeld = Held(it->second);
    it->second.paused = paused;
    if (Held(it->second) != wasHeld) Hold(it->second, !wasHeld);
}

void SdlMixerAudioBackend::SetAppPaused(bool paused) {
    if (paused == appPaused_) return;
    // The old states are taken before appPaused_ changes, as Held reads it. The map is not altered
    // between the two loops, so wasHeld lines up by index.
    std::vector<bool> wasHeld;
    for (auto& [id, v] : voices_) wasHeld.push_back(Held(v));
    appPaused_ = paused;
    size_t i = 0;
    for (auto& [id, v] : voices_)
        if (Held(v) != wasHeld[i++]) Hold(v, Held(v));
    for (auto& [id, s] : streams_) {
        if (paused)
            Mix().Pause(s->channel);
        else if (!s->paused)
            Mix().Resume(s->channel);
    }
}

void SdlMixerAudioBackend::Forget(AudioVoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    owner_[static_cast<size_t>(it->second.channel)] = 0;
    voices_.erase(it);
}

void SdlMixerAudioBackend::Stop(AudioVoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Mix().HaltChannel(it->second.channel);
    Forget(voice);
}

bool SdlMixerAudioBackend::IsPlaying(AudioVoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    // A looping voice whose channel just ran out is started again by the next Tick.
    return it->second.loop || ChannelPlaying(it->second.channel);
}

// Clock time since the pass began, less the time held; while held, the clock stands at pauseBegan.
// Started at 1000 ms, held from 3000 to 4500 and asked at 5000, a voice is at 2.5 s, which a
// looping 2 s clip wraps to 0.5.
double SdlMixerAudioBackend::Position(AudioVoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return 0;
    const Voice& v = it->second;
    const uint64_t now = Held(v) ? v.pauseBegan : SDL_GetTicks64();
    double t = static_cast<double>(now - v.startMs - v.pausedMs) / 1000.0;
    if (v.length > 0) t = v.loop ? std::fmod(t, v.length) : std::min(t, v.length);
    return t;
}

float SdlMixerAudioBackend::Volume(AudioVoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return 0;
    // Passing -1 reads the volume without changing it. The result comes in steps of 1/128, so a
    // voice set to 0.3 reports 38/128, about 0.297.
    return static_cast<float>(Mix().Volume(it->second.channel, -1)) / MIX_MAX_VOLUME;
}

size_t SdlMixerAudioBackend::VoiceCount() const {
    return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(),
                                             [&](auto& kv) { return IsPlaying(kv.first); }));
}

void SdlMixerAudioBackend::Tick(double /*gameDt*/, double /*realDt*/) {
    // Collected first, because Forget erases from the map being walked.
    std::vector<AudioVoiceId> ended;
    for (auto& [id, v] : voices_) {
        if (ChannelPlaying(v.channel)) continue;
        if (v.loop && !Held(v)) {
            // Looping was switched on after the voice started once-only.
            if (Mix().PlayChannelTimed(v.channel, v.chunk, -1, -1) >= 0) {
                v.startMs = SDL_GetTicks64();
                v.pausedMs = 0;
                continue;
            }
        }
        ended.push_back(id);
    }
    for (AudioVoiceId id : ended) Forget(id);
}

// Runs on the audio thread and overwrites the looped silence with the stream's samples. What pull
// does not fill is zeroed: a 4096-byte block is 1024 frames, so 600 pulled leave 424 frames, or
// 1696 bytes, of silence. Capping the result at the frames asked for keeps that remainder from
// wrapping below zero.
void SdlMixerAudioBackend::StreamEffect(int /*channel*/, void* samples, int bytes, void* udata) {
    auto* s = static_cast<Stream*>(udata);
    auto* out = static_cast<int16_t*>(samples);
    const size_t frames = static_cast<size_t>(bytes) / (kStreamChannels * sizeof(int16_t));
    size_t got = 0;
    try {
        if (s->pull) got = std::min(frames, s->pull(out, frames));
    } catch (...) {
        got = 0;  // an exception must not unwind through the audio thread
    }
    std::memset(out + got * kStreamChannels, 0, (frames - got) * kStreamChannels * sizeof(int16_t));
}

AudioStreamId SdlMixerAudioBackend::OpenStream(PullFn pull) {
    const int ch = FreeChannel();
    if (ch < 0 || !silentChunk_) return 0;
    auto s = std::make_unique<Stream>();
    s->channel = ch;
    s->pull = std::move(pull);
    Mix().Volume(ch, MIX_MAX_VOLUME);
    if (Mix().PlayChannelTimed(ch, silentChunk_, -1, -1) < 0) return 0;
    if (appPaused_) Mix().Pause(ch);
    // Registered after the play: starting a channel drops its effects.
    if (!Mix().RegisterEffect(ch, &StreamEffect, nullptr, s.get())) {
        Mix().HaltChannel(ch);
        return 0;
    }
    AudioStreamId id = NextId();
    owner_[static_cast<size_t>(ch)] = id;
    // The Stream stays at the address the effect was given, as only the unique_ptr moves.
    streams_[id] = std::move(s);
    return id;
}

// Volume and mute are stored apart, so unmuting brings back the last volume set, even one set
// while muted.
void SdlMixerAudioBackend::ApplyStreamVolume(const Stream& s) {
    Mix().Volume(s.channel, s.muted ? 0 : MixVolume(s.volume));
}

void SdlMixerAudioBackend::SetStreamVolume(AudioStreamId stream, float volume) {
    auto it = streams_.find(stream);
    if (it == streams_.end()) return;
    it->second->volume = volume;
    ApplyStreamVolume(*it->second);
}

void SdlMixerAudioBackend::SetStreamMuted(AudioStreamId stream, bool muted) {
    auto it = streams_.find(stream);
    if (it == streams_.end()) return;
    it->second->muted = muted;
    ApplyStreamVolume(*it->second);
}

// Under a paused app, unpausing only records the flag; SetAppPaused resumes the channel later.
void SdlMixerAudioBackend::SetStreamPaused(AudioStreamId stream, bool paused) {
    auto it = streams_.find(stream);
    if (it == streams_.end()) return;
    it->second->paused = paused;
    if (paused)
        Mix().Pause(it->second->channel);
    else if (!appPaused_)
        Mix().Resume(it->second->channel);
}

void SdlMixerAudioBackend::CloseStream(AudioStreamId stream) {
    auto it = streams_.find(stream);
    if (it == streams_.end()) return;
    // Halting removes the effect under the audio lock: no pull runs after this returns.
    Mix().HaltChannel(it->second->channel);
    owner_[static_cast<size_t>(it->second->channel)] = 0;
    streams_.erase(it);
}
