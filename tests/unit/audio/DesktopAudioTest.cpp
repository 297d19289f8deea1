/*
 * Plays sound files through SDL_mixer in real time and checks that sources, volumes, pauses and
 * streams behave as they do in game time. The fixture swaps the engine's audio backend for the
 * mixer and keeps a plain pointer to it, so a test can drive an AudioSource and then look at the
 * voices and channels below it. Since the mixer runs on the wall clock, tests wait in a loop that
 * sleeps and steps the engine by the time that really passed. Checks on duration therefore leave
 * slack for a slow machine.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/GameObject.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/desktop/SdlMixerAudioBackend.h"
#include "unit/audio/SoundFiles.h"
#include "unit/support/EngineFixture.h"

namespace {
using Clock = std::chrono::steady_clock;

// Real playback through SDL_mixer; with the dummy driver no sound card is needed.
class DesktopAudio : public EngineFixture {
  protected:
    void SetUp() override {
        // The last argument 0 leaves a driver already set in the environment alone, so the tests
        // can also be run on a real device. It must be set before the backend is opened.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        EngineFixture::SetUp();
        ASSERT_TRUE(SoundFiles::Get().error.empty()) << SoundFiles::Get().error;
        std::string error;
        auto b = SdlMixerAudioBackend::Open(&error);
        // A skip in SetUp keeps the test body from running, so no test meets a null mixer.
        if (!b) GTEST_SKIP() << "no audio device: " << error;
        // The pointer is taken before the move, which leaves b empty; from then on the engine's
        // audio system owns the backend.
        mixer = b.get();
        engine->audio().SetBackend(std::move(b));
    }
    AudioSource* Source() {
        auto* s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        s->playOnAwake = false;
        return s;
    }
    // Steps frames in real time until the predicate holds or `limit` seconds have passed.
    double RunUntil(const std::function<bool()>& done, double limit) {
        const auto start = Clock::now();
        auto last = start;
        // The predicate is tested before the first sleep, so a condition that already holds costs
        // no frame. The limit is tested after a step, so the time returned can run a little past
        // it.
        while (!done()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            auto now = Clock::now();
            // Stepping by the measured time rather than a fixed frame keeps game time level with
            // the mixer, even when a sleep lasts longer than 10 ms.
            engine->Step(std::chrono::duration<double>(now - last).count());
            last = now;
            if (std::chrono::duration<double>(now - start).count() > limit) break;
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    SdlMixerAudioBackend* mixer = nullptr;
    // Member initialisers run before SetUp, so the sound files are made here, before SetUp looks
    // at their error.
    std::shared_ptr<AudioClip> wav = AudioClip::FromFile(SoundFiles::Get().wav);
    std::shared_ptr<AudioClip> ogg = AudioClip::FromFile(SoundFiles::Get().ogg);
};
}  // namespace

TEST_F(DesktopAudio, ClipsPlayForTheirLength) {
    for (const auto& clip : {wav, ogg}) {
        // Read before it plays: the first length opens the media module, which takes a while
        // that the sound would spend playing before the count starts.
        const double length = clip->length();
        AudioSource* s = Source();
        s->clip = clip;
        s->Play();
        ASSERT_TRUE(s->isPlaying()) << clip->path();
        const double took = RunUntil([&] { return !s->isPlaying(); }, length + 5);
        EXPECT_FALSE(s->isPlaying()) << clip->path() << " still playing after " << took << " s";
        // Played out rather than cut short (slowness only makes it longer).
        EXPECT_GE(took, 0.8 * length) << clip->path();
    }
}

TEST_F(DesktopAudio, LoopingOutlastsTheClipUntilStopped) {
    AudioSource* s = Source();
    s->clip = ogg;
    s->loop = true;
    s->Play();
    // The predicate never holds, so this runs for the whole limit: with a 0.3 s clip 2 * 0.3 + 0.2
    // = 0.8 s, past two ends of the clip.
    RunUntil([] { return false; }, 2 * ogg->length() + 0.2);
    EXPECT_TRUE(s->isPlaying());
    // The position wraps at the end of the clip instead of counting the total time played.
    EXPECT_LT(s->time(), ogg->length());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(mixer->VoiceCount(), 0u);
}

TEST_F(DesktopAudio, MutingASourceMutesAllItsOneShots) {
    AudioSource* s = Source();
    s->volume = 0.8f;
    for (int i = 0; i < 3; ++i) s->PlayOneShot(wav, i == 0 ? 0.5f : 1.f);
    ASSERT_EQ(s->oneShotsPlaying(), 3u);
    auto heard = [&] {
        std::vector<float> v;
        // SDL_mixer keeps volume in whole steps from 0 to 128, so 0.4 can come back as 51/128 =
        // 0.398. Rounding to a tenth makes the exact comparison hold.
        for (AudioVoiceId id : s->voiceIds()) v.push_back(std::round(mixer->Volume(id) * 10) / 10);
        return v;
    };
    // A voice gets the source's volume times its own: 0.8 * 0.5 = 0.4 for the first, 0.8 * 1 for
    // the others.
    EXPECT_EQ(heard(), (std::vector<float>{0.4f, 0.8f, 0.8f}));
    s->mute = true;
    // A step of no length lets the source hand its mute to the voices without moving game time on.
    engine->Step(0.0);
    EXPECT_EQ(heard(), (std::vector<float>{0.f, 0.f, 0.f}));
    EXPECT_EQ(s->oneShotsPlaying(), 3u);  // muted, not stopped
    s->mute = false;
    engine->Step(0.0);
    EXPECT_EQ(heard(), (std::vector<float>{0.4f, 0.8f, 0.8f}));
}

TEST_F(DesktopAudio, PauseHoldsEveryVoiceAndChannelsGrowOnDemand) {
    AudioSource* s = Source();
    // Four more than the mixer has now, so the sounds cannot fit unless it adds channels.
    const int voices = mixer->channelCount() + 4;
    for (int i = 0; i < voices; ++i) s->PlayOneShot(ogg);
    EXPECT_EQ(s->oneShotsPlaying(), static_cast<size_t>(voices));
    EXPECT_GE(mixer->channelCount(), voices);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    // Longer than the clip, so a voice that went on playing during the pause would have ended by
    // now.
    RunUntil([] { return false; }, ogg->length() + 0.3);
    s->UnPause();
    EXPECT_EQ(s->oneShotsPlaying(), static_cast<size_t>(voices));  // held, not ended
    RunUntil([&] { return !s->isPlaying(); }, ogg->length() + 5);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(DesktopAudio, StreamsArePulledUntilClosed) {
    // Atomic because the callback can run on the mixer's audio thread while the test reads the
    // count.
    std::atomic<size_t> pulled{0};
    AudioStreamId id = mixer->OpenStream([&](int16_t* out, size_t frames) {
        // A frame is two samples, left and right, hence twice as many values as frames.
        for (size_t i = 0; i < frames * 2; ++i) out[i] = 1000;
        pulled += frames;
        return frames;
    });
    ASSERT_NE(id, 0u);
    RunUntil([&] { return pulled > 4096; }, 5);
    EXPECT_GT(pulled.load(), 4096u);
    mixer->CloseStream(id);
    // Read only after CloseStream has returned: a pull after that point would raise the count and
    // fail the last check.
    const size_t after = pulled;
    RunUntil([] { return false; }, 0.2);
    EXPECT_EQ(pulled.load(), after);
}
