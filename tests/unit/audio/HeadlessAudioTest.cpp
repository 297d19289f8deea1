/*
 * Checks audio timing, volume and streams without a sound device, along with haptics and toasts.
 * Here a voice's life is counted in game time, so stepping a fixed number of frames at 60 a second
 * gives exact results without waiting. Tests pick frame counts just before and just after an
 * expected end, such as 29 and 31 for a 0.5 s clip. They then look at the source, at the backend's
 * voices or at the log lines written since the test began.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Haptics.h"
#include "platform/Time.h"
#include "platform/Toasts.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "unit/audio/SoundFiles.h"
#include "unit/support/EngineFixture.h"

namespace {
const SoundFiles& Sounds() {
    const SoundFiles& f = SoundFiles::Get();
    // A non-fatal failure, because a function that returns a value cannot use ASSERT. The caller
    // carries on with whatever paths were set.
    if (!f.error.empty()) ADD_FAILURE() << f.error;
    return f;
}

class HeadlessAudio : public EngineFixture {
  protected:
    AudioSource* Source() {
        auto* s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        s->playOnAwake = false;
        return s;
    }
    std::shared_ptr<AudioClip> wav = AudioClip::FromFile(Sounds().wav);
    std::shared_ptr<AudioClip> ogg = AudioClip::FromFile(Sounds().ogg);
};
}  // namespace

TEST(AudioClip, LengthsComeFromTheFiles) {
    // A file that is missing or is no sound has length 0 and an error naming its path; it does not
    // throw.
    struct Case {
        std::string path;
        double seconds;
        bool readable;
    } cases[] = {{Sounds().wav, SoundFiles::kWavSeconds, true},
                 {Sounds().ogg, SoundFiles::kOggSeconds, true},
                 {Sounds().missing, 0, false},
                 {Sounds().notSound, 0, false}};
    for (const Case& c : cases) {
        AudioClip clip(c.path);
        EXPECT_EQ(clip.readable(), c.readable) << c.path;
        EXPECT_NEAR(clip.lengthSeconds(), c.seconds, 0.01) << c.path;
        if (!c.readable) {
            EXPECT_NE(clip.error().find(c.path), std::string::npos);
        }
    }
    // The name is the file name without folder or extension.
    EXPECT_EQ(AudioClip(Sounds().wav).name(), "tone");
}

// A 0.5 s clip at 60 frames a second ends in frame 30, not before; looping never ends.
TEST_F(HeadlessAudio, ClipPlaysForItsLengthInGameTime) {
    for (bool loop : {false, true}) {
        AudioSource* s = Source();
        s->clip = wav;
        s->loop = loop;
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        // 29 / 60 = 0.483 s, still inside the clip; two more frames make 31 / 60 = 0.517 s, past
        // its end. Staying a frame away from 0.5 s keeps rounding from deciding the result.
        Frames(29);
        EXPECT_TRUE(s->isPlaying()) << "loop " << loop;
        EXPECT_NEAR(s->time(), 29 / 60.0, 1e-3);
        Frames(2);
        EXPECT_EQ(s->isPlaying(), loop) << "loop " << loop;
        if (loop) {
            // The loop carries the overshoot on: 0.517 - 0.5 = 0.017 s into the second round, not
            // back to 0.
            EXPECT_NEAR(s->time(), 31 / 60.0 - 0.5, 1e-3);
        }
        s->Stop();
        EXPECT_FALSE(s->isPlaying());
    }
}

TEST_F(HeadlessAudio, OneShotsOverlapAndKeepTheSourcePlaying) {
    AudioSource* s = Source();
    s->PlayOneShot(wav);  // 0.5 s
    Frames(12);           // 0.2 s
    s->PlayOneShot(ogg);  // ends at 0.5 s too
    s->PlayOneShot(wav);  // ends at 0.7 s
    EXPECT_EQ(s->oneShotsPlaying(), 3u);
    Frames(19);  // 0.52 s
    // After 31 frames the first sound and the 0.3 s one started at 0.2 s are over; only the last,
    // which runs to 0.7 s, is left.
    EXPECT_EQ(s->oneShotsPlaying(), 1u);
    EXPECT_TRUE(s->isPlaying());
    Frames(12);  // 0.72 s
    EXPECT_FALSE(s->isPlaying());

    s->PlayOneShot(wav);
    s->PlayOneShot(wav);
    s->Stop();  // stops one-shots too
    EXPECT_FALSE(s->isPlaying());
    // The backend's count shows that Stop released the voices too, and did not just make the
    // source report silence.
    EXPECT_EQ(engine->audio().backend().VoiceCount(), 0u);
}

TEST_F(HeadlessAudio, MuteDoesNotChangeTiming) {
    AudioSource* s = Source();
    s->clip = wav;
    s->Play();
    s->PlayOneShot(ogg);
    s->mute = true;
    // 16 frames are 0.267 s, just short of the one-shot's 0.3 s; three more make 0.317 s. The
    // later steps reach 29 and 31 frames, either side of the clip's 0.5 s.
    Frames(16);
    EXPECT_EQ(s->oneShotsPlaying(), 1u);
    Frames(3);
    EXPECT_EQ(s->oneShotsPlaying(), 0u);  // the 0.3 s one-shot ended on time
    Frames(10);
    EXPECT_TRUE(s->isPlaying());
    Frames(2);
    EXPECT_FALSE(s->isPlaying());  // and the 0.5 s clip too
}

TEST_F(HeadlessAudio, VolumesReachTheVoices) {
    AudioSource* s = Source();
    s->clip = wav;
    s->Play();
    s->PlayOneShot(wav, 0.5f);
    IAudioBackend& b = engine->audio().backend();
    auto heard = [&] {
        std::vector<float> v;
        // The ids list the clip's voice before the one-shot's, which is the order the expected
        // values rely on.
        for (AudioVoiceId id : s->voiceIds()) v.push_back(b.Volume(id));
        return v;
    };
    // Set after both sounds have started, so it must reach voices that are already playing, which
    // happens on the next frame.
    s->volume = 0.8f;
    Frames(1);
    // Exact equality holds because halving a float loses nothing: 0.8f * 0.5f is 0.4f.
    EXPECT_EQ(heard(), (std::vector<float>{0.8f, 0.4f}));
    s->mute = true;
    Frames(1);
    EXPECT_EQ(heard(), (std::vector<float>{0.f, 0.f}));
}

TEST_F(HeadlessAudio, PauseHoldsTheClipAndTheOneShots) {
    AudioSource* s = Source();
    s->clip = wav;
    s->Play();
    s->PlayOneShot(ogg);
    // 6 frames are 0.1 s, the position the clip must still have after the 60 paused frames, which
    // would outlast both sounds.
    Frames(6);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    Frames(60);
    EXPECT_NEAR(s->time(), 0.1, 1e-3);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->oneShotsPlaying(), 1u);
    // With the 6 frames before the pause this makes 19, or 0.317 s of play: past the one-shot's
    // end but short of the clip's 0.5 s.
    Frames(13);  // the one-shot (0.3 s) ends, the clip plays on
    EXPECT_EQ(s->oneShotsPlaying(), 0u);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(HeadlessAudio, AppPauseStopsTheClockAndDisablingStopsTheSound) {
    AudioSource* s = Source();
    s->clip = wav;
    s->Play();
    engine->Pause(true);
    Frames(60);
    EXPECT_NEAR(s->time(), 0, 1e-6);
    // Unlike the source's own Pause, pausing the engine leaves the source reporting that it plays;
    // only its position stands still.
    EXPECT_TRUE(s->isPlaying());
    engine->Pause(false);
    Frames(6);
    EXPECT_NEAR(s->time(), 0.1, 1e-3);
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(engine->audio().backend().VoiceCount(), 0u);
}

TEST_F(HeadlessAudio, PlayOnAwakeAndUnreadableClips) {
    GameObject* go = GameObject::Create("Music");
    // Inactive while the source is added, so the clip can be set before the object wakes.
    // Activating it then starts the sound without a call to Play.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = wav;
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());

    AudioSource* bad = Source();
    bad->clip = AudioClip::FromFile(Sounds().missing);
    bad->Play();
    // Played twice on purpose: an unreadable clip is reported once, not on each try.
    bad->Play();
    EXPECT_FALSE(bad->isPlaying());
    size_t warnings = 0;
    for (auto& l : Log::MemorySince(logStart))
        if (l.level == LogLevel::Warning && l.text.find(Sounds().missing) != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 1u);
}

TEST_F(HeadlessAudio, StreamsArePulledAtTheirRateOfGameTime) {
    IAudioBackend& b = engine->audio().backend();
    size_t pulled = 0;
    AudioStreamId id = b.OpenStream([&](int16_t*, size_t frames) {
        // Only the number of frames asked for matters here, so the buffer is left unwritten.
        pulled += frames;
        return frames;
    });
    ASSERT_NE(id, 0u);
    Frames(60);
    // 60 frames are one second, so the total must equal the stream's rate. The slack of 2 allows
    // for rounding when the rate is split over frames.
    EXPECT_NEAR(static_cast<double>(pulled), IAudioBackend::kStreamRate, 2);
    b.SetStreamPaused(id, true);
    Frames(30);
    EXPECT_NEAR(static_cast<double>(pulled), IAudioBackend::kStreamRate, 2);
    b.CloseStream(id);
    // Unpausing an id that is already closed must not bring the stream back, so the total stays as
    // it was.
    b.SetStreamPaused(id, false);
    Frames(30);
    EXPECT_NEAR(static_cast<double>(pulled), IAudioBackend::kStreamRate, 2);
}

TEST_F(HeadlessAudio, HapticsCountTapsOnlyWhileOn) {
    Haptics& h = engine->haptics();
    h.TapMedium();
    h.TapMedium();
    h.SetEnabled(false);
    h.TapMedium();
    EXPECT_FALSE(h.Enabled());
    h.SetEnabled(true);
    h.TapMedium();
    // Four taps were asked for and the one made while off is not counted, so the next one logged
    // is #3 and there is no #4.
    EXPECT_EQ(h.TapCount(), 3);
    EXPECT_TRUE(Logged("Haptic tap (medium) #3"));
    EXPECT_FALSE(Logged("Haptic tap (medium) #4"));
}

TEST_F(HeadlessAudio, ToastsInOneFrameQueueEachForItsTime) {
    Toasts& t = engine->toasts();
    t.Show("Ads not ready yet!");
    t.Show("No internet connection!");
    EXPECT_TRUE(Logged("Toast: Ads not ready yet!"));
    EXPECT_TRUE(Logged("Toast: No internet connection!"));
    // 60 frames a second: the first for 2 s, then the second for 2 s, then none.
    const struct {
        // Frames to run since the previous row, so they add up: 0, 118, 121, 231 and 241. The
        // first toast ends between 118 and 121 (2 s is 120 frames), the second between 231 and 241
        // (4 s is 240).
        int frames;
        // Null means that no toast may be showing.
        const char* shown;
    } steps[] = {{0, "Ads not ready yet!"},
                 {118, "Ads not ready yet!"},
                 {3, "No internet connection!"},
                 {110, "No internet connection!"},
                 {10, nullptr}};
    for (const auto& s : steps) {
        Frames(s.frames);
        if (s.shown)
            EXPECT_EQ(t.Current().value_or("(none)"), s.shown) << "after " << s.frames;
        else
            EXPECT_FALSE(t.Current());
    }
    // One shown later starts at once, for its own full time.
    t.Show("Ads not ready yet!");
    EXPECT_EQ(t.Current().value_or(""), "Ads not ready yet!");
    // Less than about one frame (1 / 60 = 0.017 s): the idle time before Show does not count
    // towards its age.
    EXPECT_LT(t.Age(), 0.02);
}

TEST_F(HeadlessAudio, ToastsLastTwoSecondsOfRealTime) {
    Toasts& t = engine->toasts();
    EXPECT_FALSE(t.Current());
    // Game time now stands still, so a toast timed by it would never go away and the last check
    // would fail.
    Time::SetTimeScale(0);  // real time, not game time
    t.Show("No internet connection!");
    EXPECT_TRUE(Logged("Toast: No internet connection!"));
    Frames(118);
    EXPECT_EQ(t.Current().value_or(""), "No internet connection!");
    Frames(3);
    EXPECT_FALSE(t.Current());
    // Put back so that the frozen clock does not outlive this test.
    Time::SetTimeScale(1);
}
