/*
 * Tests the player's rules with the headless back-end, which checks the file and reads its length
 * but shows a placeholder instead of the pictures. Preparing takes one frame and playback follows
 * game time, so a test can count frames and predict event times to within a frame or two. Play,
 * Pause, Stop, looping, deactivation and an engine pause are told apart by whether the clip stays
 * prepared, whether its position is kept and whether an end event comes. The rest covers how a
 * source becomes a path, what is logged on failure, and how sound and texture follow the player.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/audio/AudioSource.h"
#include "platform/video/HeadlessVideoBackend.h"
#include "unit/video/VideoTestSupport.h"

namespace {

// Game time moved by one step of Frames, so Frames(30) is half a second.
constexpr double kFrame = 1.0 / 60.0;

using VideoPlayerHeadless = VideoPlayerFixture;

struct Playable {
    const char* name;
    std::string MediaClips::*path;
};
void PrintTo(const Playable& p, std::ostream* os) {
    *os << p.name;
}

// WithParamInterface adds GetParam to a fixture that is already a test; TestWithParam would bring
// in a second Test base.
class VideoPlayerHeadlessClip : public VideoPlayerFixture,
                                public ::testing::WithParamInterface<Playable> {};

// Prepared on the next frame, then plays in game time and ends once, at the clip's length read
// from the file (also for a stream that carries no length of its own).
TEST_P(VideoPlayerHeadlessClip, EndsOnceAtTheClipsLength) {
    UseUrl(clips.*GetParam().path);
    player->Play();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(prepared, 0);
    // Taken before the frame that prepares the clip, which is why the end is expected at the
    // length plus one frame.
    const double playAt = Time::timeAsDouble();

    Frames(1);
    ASSERT_EQ(prepared, 1);
    EXPECT_TRUE(player->isPrepared());
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->length(), MediaClips::kSeconds, 0.05);

    ASSERT_TRUE(StepUntil([&] { return ended > 0; }));
    // The event falls on a frame boundary, so the allowed range runs from half a frame before the
    // length to two and a half after it.
    EXPECT_NEAR(endedAt[0] - playAt, player->length() + kFrame, 1.5 * kFrame);
    EXPECT_FALSE(player->isPlaying());
    // A clip that has ended stays at its last position; it does not rewind as Stop does.
    EXPECT_NEAR(player->time(), player->length(), 1e-9);

    Frames(120);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(prepared, 1);
}

INSTANTIATE_TEST_SUITE_P(Clips, VideoPlayerHeadlessClip,
                         ::testing::Values(Playable{"mp4", &MediaClips::redMp4},
                                           Playable{"avi", &MediaClips::greenAvi},
                                           Playable{"rawH264", &MediaClips::rawH264}));

TEST_F(VideoPlayerHeadless, PauseShiftsTheEndByThePause) {
    UseUrl(clips.redMp4);
    player->Play();
    Frames(1);
    // Read after the preparing frame, so this is position 0 of the clip and the 30 frames that
    // follow are all playback.
    const double startedAt = Time::timeAsDouble();
    Frames(30);
    player->Pause();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(player->isPrepared());
    const double pausedTime = player->time();
    EXPECT_NEAR(pausedTime, 30 * kFrame, 1e-9);

    Frames(90);  // 1.5 s paused: the clip holds still
    // Compared exactly: a paused clock must not drift at all.
    EXPECT_EQ(player->time(), pausedTime);
    EXPECT_EQ(ended, 0);
    player->Play();
    EXPECT_EQ(prepared, 1);  // resuming does not prepare again

    ASSERT_TRUE(StepUntil([&] { return ended > 0; }));
    // 90 paused frames are 1.5 s, and the end moves later by just that much.
    EXPECT_NEAR(endedAt[0] - startedAt, player->length() + 1.5, 2 * kFrame);
}

// Stop ends the clip without the end event; the next Play prepares again and plays it whole.
TEST_F(VideoPlayerHeadless, StopRaisesNoEndAndRewinds) {
    UseUrl(clips.redMp4);
    player->Play();
    Frames(60);
    player->Stop();
    EXPECT_FALSE(player->isPlaying());
    // Unlike Pause, Stop drops the preparation, so the next Play raises a second prepared event.
    EXPECT_FALSE(player->isPrepared());
    EXPECT_EQ(player->time(), 0.0);
    // Three seconds of game time, in which an end event left over from the stopped clip would
    // show.
    Frames(180);
    EXPECT_EQ(ended, 0);

    player->Play();
    Frames(1);
    EXPECT_EQ(prepared, 2);
    const double startedAt = Time::timeAsDouble();
    EXPECT_NEAR(player->time(), 0.0, 1e-9);
    ASSERT_TRUE(StepUntil([&] { return ended > 0; }));
    EXPECT_NEAR(endedAt[0] - startedAt, player->length(), 1.5 * kFrame);
}

// Play after the end starts from the beginning; with looping the event comes at every loop point
// and the clip keeps playing.
TEST_F(VideoPlayerHeadless, ReplayAfterEndAndLoopPoints) {
    UseUrl(clips.redMp4);
    player->Play();
    ASSERT_TRUE(StepUntil([&] { return ended == 1; }));
    player->Play();
    // The clip is still prepared after its end, so Play takes effect at once, without the frame
    // that a first Play needs.
    EXPECT_TRUE(player->isPlaying());
    Frames(1);
    // One frame after the restart the position is one frame, not the old length plus one.
    EXPECT_NEAR(player->time(), kFrame, 1e-9);
    ASSERT_TRUE(StepUntil([&] { return ended == 2; }));
    EXPECT_NEAR(endedAt[1] - endedAt[0], player->length() + kFrame, 1.5 * kFrame);

    player->isLooping = true;
    player->Play();
    ASSERT_TRUE(StepUntil([&] { return ended == 5; }));
    EXPECT_TRUE(player->isPlaying());
    // Events four and five are both loop points, so they lie one length apart with no restart
    // between them.
    EXPECT_NEAR(endedAt[4] - endedAt[3], player->length(), 1.5 * kFrame);
    // Replays and loops reuse the first preparation.
    EXPECT_EQ(prepared, 1);
}

TEST_F(VideoPlayerHeadless, PackagedClipResolvesAgainstTheContentFolder) {
    const auto folder = std::filesystem::path(dir.Path()) / "videos";
    std::filesystem::create_directories(folder);
    // The space in the name makes the URL form, a%20b.mp4, differ from the file name, so the test
    // fails if the escape is not decoded.
    std::filesystem::copy_file(clips.redMp4, folder / "a b.mp4");
    VideoPlayer::SetContentDir(dir.Path());
    player->source = VideoSource::VideoClip;
    player->clip = "videos/a b.mp4";
    EXPECT_EQ(player->ResolvedPath(), (folder / "a b.mp4").string());
    player->Prepare();
    Frames(1);
    EXPECT_EQ(prepared, 1);

    // The same file by URL is the same source; another file by a percent-encoded URL is new.
    UseUrl("file://" + (folder / "a%20b.mp4").string());
    EXPECT_EQ(player->ResolvedPath(), (folder / "a b.mp4").string());
    player->Prepare();
    Frames(1);
    // The path is unchanged, so Prepare keeps what it has and raises no new event.
    EXPECT_EQ(prepared, 1);
    std::filesystem::copy_file(clips.redMp4, folder / "c d.mp4");
    // The host localhost is accepted and left out of the path, and %20 becomes a space again. The
    // path is a new one, so the clip is prepared afresh.
    UseUrl("file://localhost" + (folder / "c%20d.mp4").string());
    player->Play();
    Frames(1);
    EXPECT_EQ(prepared, 2);
    EXPECT_TRUE(player->isPlaying());
}

// Changing the source before the first one is prepared: only the new one is prepared.
TEST_F(VideoPlayerHeadless, ReplacingTheSourceWhilePreparing) {
    const ShortClip& shortClip = ShortClip::Get();
    ASSERT_FALSE(shortClip.path.empty());
    UseUrl(clips.redMp4);
    player->Play();
    // No frame has run since the first Play, so the first clip is still unprepared when it is
    // replaced; the length checked below tells which of the two was kept.
    UseUrl(shortClip.path);
    player->Play();
    Frames(1);
    EXPECT_EQ(prepared, 1);
    EXPECT_NEAR(player->length(), ShortClip::kSeconds, 0.05);
    ASSERT_TRUE(StepUntil([&] { return ended > 0; }));
    EXPECT_NEAR(endedAt[0] - preparedAt[0], ShortClip::kSeconds, 1.5 * kFrame);
}

struct Broken {
    const char* name;
    std::string MediaClips::*path;
    // Text expected right after the path in the log line. An empty reason accepts whatever the
    // back-end reports, as for the truncated file.
    const char* reason;
};
void PrintTo(const Broken& b, std::ostream* os) {
    *os << b.name;
}

class VideoPlayerHeadlessBroken : public VideoPlayerFixture,
                                  public ::testing::WithParamInterface<Broken> {};

TEST_P(VideoPlayerHeadlessBroken, LogsAndNeverPrepares) {
    const std::string& path = clips.*GetParam().path;
    // The URL carries the file scheme, but the logged line names the plain path.
    UseUrl("file://" + path);
    player->Play();
    Frames(5);
    EXPECT_EQ(prepared, 0);
    EXPECT_FALSE(player->isPrepared());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(Logged("VideoPlayer: cannot play " + path + ": " + GetParam().reason))
        << Log::MemorySince(logStart).back().text;
    // More than three seconds of game time: a clip that failed to open must not report an end
    // either.
    Frames(200);
    EXPECT_EQ(ended, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, VideoPlayerHeadlessBroken,
    ::testing::Values(Broken{"missing", &MediaClips::missing, "file not found"},
                      Broken{"empty", &MediaClips::empty, "file is empty"},
                      Broken{"text", &MediaClips::text, "not a readable media file"},
                      Broken{"soundOnly", &MediaClips::wav, "no video stream"},
                      Broken{"truncated", &MediaClips::truncated, ""},
                      Broken{"headerOnly", &MediaClips::headerOnly, "no video frame decodes"}));

TEST_F(VideoPlayerHeadless, SourcesThatNameNoFile) {
    // The value is repeated in the message, so an empty one leaves nothing between "play" and the
    // colon. The source kind decides which field is read and which reason is given.
    struct Case {
        VideoSource source;
        std::string value, logged;
    };
    const Case cases[] = {
        {VideoSource::Url, "https://example.org/a.mp4",
         "VideoPlayer: cannot play https://example.org/a.mp4: only file URLs can be played"},
        {VideoSource::Url, "", "VideoPlayer: cannot play : no URL is set"},
        {VideoSource::VideoClip, "", "VideoPlayer: cannot play : no clip is set"},
    };
    // One player goes through all the cases, so a failed source must not keep the next from being
    // tried and logged.
    for (const Case& c : cases) {
        player->source = c.source;
        (c.source == VideoSource::Url ? player->url : player->clip) = c.value;
        player->Play();
        Frames(2);
        EXPECT_TRUE(Logged(c.logged)) << c.logged;
    }
    EXPECT_EQ(prepared, 0);
    EXPECT_FALSE(player->isPlaying());
}

// The texture takes the clip's size; while playing it shows the placeholder; it clears to
// transparent black.
TEST_F(VideoPlayerHeadless, TargetTextureSizeAndClear) {
    // Starts at 1 x 1, so the size checked below can only come from the clip.
    ASSERT_EQ(player->targetTexture->width, 1);
    UseUrl(clips.redMp4);
    player->Play();
    Frames(2);
    const Texture& t = *player->targetTexture;
    ASSERT_EQ(t.width, MediaClips::kWidth);
    ASSERT_EQ(t.height, MediaClips::kHeight);
    EXPECT_TRUE(std::equal(t.rgba.begin(), t.rgba.begin() + 4, HeadlessVideoBackend::kPlaceholder));
    // Clearing counts as a change of picture, so it must raise the version; the old value is
    // copied because t refers to the live texture.
    const uint64_t before = t.version;
    player->ClearTexture();
    EXPECT_GT(t.version, before);
    EXPECT_TRUE(std::all_of(t.rgba.begin(), t.rgba.end(), [](uint8_t b) { return b == 0; }));
}

// The clip's sound follows the audio source it is routed to, else the direct mute.
TEST_F(VideoPlayerHeadless, SoundFollowsItsSourceMute) {
    auto* source = go->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->volume = 0.5f;
    UseUrl(clips.redMp4);
    player->Play();
    Frames(2);
    auto* backend = dynamic_cast<HeadlessVideoBackend*>(player->backend());
    ASSERT_NE(backend, nullptr);
    EXPECT_TRUE(backend->hasAudio());
    // The audio source sits on the same object at volume 0.5 but is not routed yet, so the clip is
    // heard at full volume.
    EXPECT_FLOAT_EQ(backend->heardVolume(), 1.f);

    player->SetDirectAudioMute(true);
    // The tests run a frame after each change before reading the volume that reached the back-end.
    Frames(1);
    EXPECT_FLOAT_EQ(backend->heardVolume(), 0.f);

    player->audioSource = Ref<AudioSource>(source);
    Frames(1);
    // Once routed, the source alone decides: its 0.5 is heard although the direct mute is still
    // on.
    EXPECT_FLOAT_EQ(backend->heardVolume(), 0.5f);
    source->mute = true;
    Frames(1);
    EXPECT_FLOAT_EQ(backend->heardVolume(), 0.f);
    // Unmuted first, so the silence that follows can only come from the disabled source.
    source->mute = false;
    source->SetEnabled(false);
    Frames(1);
    EXPECT_FLOAT_EQ(backend->heardVolume(), 0.f);
}

TEST_F(VideoPlayerHeadless, DisablingStopsWithoutEndAndPlayOnAwakePlays) {
    UseUrl(clips.redMp4);
    player->Play();
    Frames(30);
    // Deactivating the object acts like Stop: the preparation is dropped and no end event follows.
    go->SetActive(false);
    EXPECT_FALSE(player->isPrepared());
    Frames(180);
    EXPECT_EQ(ended, 0);

    // Set while the object is inactive, so it is the activation that starts the clip, with no call
    // to Play.
    player->playOnAwake = true;
    go->SetActive(true);
    Frames(1);
    EXPECT_EQ(prepared, 2);
    EXPECT_TRUE(player->isPlaying());
}

// A background pause holds the clip; coming back resumes it.
TEST_F(VideoPlayerHeadless, AppPauseHoldsTheClip) {
    UseUrl(clips.redMp4);
    player->Play();
    Frames(10);
    engine->Pause(true);
    // Takes effect at once, before another frame runs, and so does the return below, which needs
    // no Play.
    EXPECT_FALSE(player->isPlaying());
    const double held = player->time();
    Frames(30);
    EXPECT_EQ(player->time(), held);
    engine->Pause(false);
    EXPECT_TRUE(player->isPlaying());
    Frames(1);
    EXPECT_GT(player->time(), held);
}

}  // namespace
