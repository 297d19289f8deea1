/*
 * Plays small generated clips through the FFmpeg back-end and checks the pixels that reach the
 * target texture, the events the player raises and the lines it logs. Decoding takes real time, so
 * the tests step the engine until a condition holds and then compare, with tolerances for colour
 * and frame timing. Clips of one plain colour let a single centre pixel tell which clip, or which
 * part of it, is on show. Broken files, and sources stopped or replaced midway, go through the
 * same steps.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/desktop/OffscreenRenderer.h"
#include "platform/desktop/VideoPlaybackDesktop.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "unit/video/VideoTestSupport.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Rgb {
    int r, g, b;
};

// Rows are packed without padding at four bytes a pixel. In a 4 x 2 texture the centre is (1 * 4 +
// 2) * 4 = byte 24. The texture must hold at least one pixel.
Rgb CentreOf(const Texture& t) {
    const size_t at = (static_cast<size_t>(t.height / 2) * t.width + t.width / 2) * 4;
    return {t.rgba[at], t.rgba[at + 1], t.rgba[at + 2]};
}

// Lossy coding and the conversion from YUV shift pure colours a little, so each channel may be off
// by 16.
void ExpectNear(Rgb got, Rgb want) {
    EXPECT_NEAR(got.r, want.r, 16);
    EXPECT_NEAR(got.g, want.g, 16);
    EXPECT_NEAR(got.b, want.b, 16);
}

// Players decode with FFmpeg; the sound goes to the engine's (headless) audio back-end, which
// pulls it in game time.
class VideoPlayerDesktop : public VideoPlayerFixture {
  protected:
    void SetUp() override {
        VideoPlayerFixture::SetUp();
        VideoPlayer::SetBackendFactory([] { return std::make_unique<VideoPlaybackDesktop>(); });
        // A frame is 16.7 ms of game time and takes 2 ms of real time here, 16.7 / 2 = 8.3, which
        // leaves the decoder some real time between frames.
        pace = std::chrono::microseconds(2000);  // about 8 times real time
    }
    // Null while the player has no back-end or one of another type, so Presented tests it first;
    // tests that use it directly wait until the clip runs.
    VideoPlaybackDesktop* Desktop() const {
        return dynamic_cast<VideoPlaybackDesktop*>(player->backend());
    }
    bool Presented() const { return Desktop() && Desktop()->framesPresented() > 0; }
};

// Parameters are built before a fixture and its clips exist, so each holds a pointer to a
// MediaClips member that the test body applies to its own clips.
struct Colour {
    const char* name;
    std::string MediaClips::*path;
    Rgb rgb;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Colour;
// failures then show the name instead of raw bytes.
void PrintTo(const Colour& c, std::ostream* os) {
    *os << c.name;
}

class VideoPlayerDesktopColour : public VideoPlayerDesktop,
                                 public ::testing::WithParamInterface<Colour> {};

// The decoded picture reaches the target texture; the clip then ends once, not before its length.
TEST_P(VideoPlayerDesktopColour, ShowsTheClipsPictureAndEnds) {
    const std::string& path = clips.*GetParam().path;
    if (path == clips.blueWebm && !clips.haveWebm) GTEST_SKIP() << "no VP8 encoder";
    UseUrl("file://" + path);
    player->Play();
    ASSERT_TRUE(StepUntil([&] { return Presented(); }));
    EXPECT_EQ(prepared, 1);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->length(), MediaClips::kSeconds, 0.1);
    const Texture& t = *player->targetTexture;
    ASSERT_EQ(t.width, MediaClips::kWidth);
    ASSERT_EQ(t.height, MediaClips::kHeight);
    ExpectNear(CentreOf(t), GetParam().rgb);
    EXPECT_EQ(t.rgba[3], 255);

    const double startedAt = preparedAt[0];
    ASSERT_TRUE(StepUntil([&] { return ended > 0; }));
    // Both times are taken at frame boundaries, so the measured span may fall up to one frame
    // short of the length.
    EXPECT_GE(endedAt[0] - startedAt, player->length() - kFrame);
    EXPECT_FALSE(player->isPlaying());
    // Every picture was either shown at its time or skipped for a newer one that was due.
    EXPECT_GT(Desktop()->framesPresented(), 0u);
    EXPECT_EQ(Desktop()->framesPresented() + Desktop()->framesDropped(),
              static_cast<size_t>(MediaClips::kSeconds * MediaClips::kFps));
    Frames(30);
    EXPECT_EQ(ended, 1);
}

INSTANTIATE_TEST_SUITE_P(Clips, VideoPlayerDesktopColour,
                         ::testing::Values(Colour{"redMp4", &MediaClips::redMp4, {255, 0, 0}},
                                           Colour{"greenAvi", &MediaClips::greenAvi, {0, 255, 0}},
                                           Colour{"blueWebm", &MediaClips::blueWebm, {0, 0, 255}}));

// The texture takes each new picture (and a new version with it): the red second, then blue.
TEST_F(VideoPlayerDesktop, TheTextureFollowsThePictures) {
    UseUrl(clips.redThenBlueMp4);
    player->Play();
    // 0.5 and 1.5 lie in the middle of each colour's second, so a picture arriving slightly late
    // does not change the result.
    ASSERT_TRUE(StepUntil([&] { return player->time() > 0.5; }));
    const Texture& t = *player->targetTexture;
    ExpectNear(CentreOf(t), {255, 0, 0});
    // Copied, because t refers to the live texture and its version moves on as the clip plays.
    const uint64_t redVersion = t.version;
    ASSERT_TRUE(StepUntil([&] { return player->time() > 1.5; }));
    ExpectNear(CentreOf(t), {0, 0, 255});
    EXPECT_EQ(t.rgba.size(), size_t{MediaClips::kWidth} * MediaClips::kHeight * 4);
    // One second passes between the two readings, so about 25 pictures are due; asking for more
    // than 20 leaves room for dropped ones.
    EXPECT_GT(t.version, redVersion + 20);  // about one a picture, 25 a second
    ASSERT_TRUE(StepUntil([&] { return ended > 0; }));
    ExpectNear(CentreOf(t), {0, 0, 255});  // the last picture stays
}

// The same picture drawn by the desktop renderer through a raw image.
TEST_F(VideoPlayerDesktop, RendererShowsTheFrame) {
    auto* raw = go->AddComponent<RawImage>();
    // Assigned before the clip plays, so the test passes if the player fills this same texture and
    // fails if it swaps in another.
    raw->texture = player->targetTexture;
    go->rectTransform()->Stretch();
    UseUrl(clips.greenAvi);
    player->Play();
    ASSERT_TRUE(StepUntil([&] { return Presented(); }));

    OffscreenRenderer renderer(108, 192, GLYPHIE_SOURCE_DIR "/assets");
    std::string error;
    ASSERT_TRUE(renderer.PaintNow(*engine, &error)) << error;
    SDL_Surface* s = renderer.surface();
    ASSERT_EQ(s->format->BytesPerPixel, 4);
    // A surface row can be longer than width * 4 bytes, so rows are stepped by pitch.
    const auto* row = static_cast<const uint8_t*>(s->pixels) + (s->h / 2) * s->pitch;
    uint32_t pixel = 0;
    std::memcpy(&pixel, row + (s->w / 2) * 4, 4);
    // SDL_GetRGB applies the surface's own channel layout, so the check does not depend on byte
    // order.
    uint8_t r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel, s->format, &r, &g, &b);
    ExpectNear({r, g, b}, {0, 255, 0});
    const std::string png = dir / "frame.png";
    EXPECT_TRUE(renderer.Screenshot(png, &error)) << error;
}

struct Broken {
    const char* name;
    std::string MediaClips::*path;
};
void PrintTo(const Broken& b, std::ostream* os) {
    *os << b.name;
}

class VideoPlayerDesktopBroken : public VideoPlayerDesktop,
                                 public ::testing::WithParamInterface<Broken> {};

TEST_P(VideoPlayerDesktopBroken, LogsAndNeverPrepares) {
    const std::string& path = clips.*GetParam().path;
    UseUrl(path);
    player->Play();
    // The reason after the last colon is left open here; only the prefix and the path must match.
    const std::string line = "VideoPlayer: cannot play " + path + ": ";
    ASSERT_TRUE(StepUntil([&] { return Logged(line); }));
    // Half a second more, in which a late prepared or end event would show.
    Frames(30);
    EXPECT_EQ(prepared, 0);
    EXPECT_FALSE(player->isPrepared());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(ended, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, VideoPlayerDesktopBroken,
                         ::testing::Values(Broken{"missing", &MediaClips::missing},
                                           Broken{"empty", &MediaClips::empty},
                                           Broken{"text", &MediaClips::text},
                                           Broken{"soundOnly", &MediaClips::wav},
                                           Broken{"truncated", &MediaClips::truncated},
                                           Broken{"headerOnly", &MediaClips::headerOnly}));

// Stopping mid-decode, replacing the source while it opens or plays, and destroying the player
// while it decodes: nothing crashes, and only the source that stays is prepared and shown.
TEST_F(VideoPlayerDesktop, StopAndReplaceMidDecode) {
    const ShortClip& yellow = ShortClip::Get();
    ASSERT_FALSE(yellow.path.empty());
    // Each round lets the red clip run one frame longer before Stop, from 0 to 3, so the stop
    // lands at different stages of its work.
    for (int round = 0; round < 4; ++round) {
        UseUrl(clips.redMp4);
        player->Play();
        Frames(round);  // 0: still opening; later: decoding or playing
        player->Stop();
        UseUrl(clips.greenAvi);
        player->Play();
        UseUrl(yellow.path);  // replaces the clip while it is still opening
        player->Play();
        ASSERT_TRUE(StepUntil([&] { return Presented(); }));
        ExpectNear(CentreOf(*player->targetTexture), {255, 255, 0});
        EXPECT_NEAR(player->length(), ShortClip::kSeconds, 0.1);
    }
    EXPECT_EQ(prepared, 4);
    EXPECT_EQ(ended, 0);

    player->isLooping = true;
    // A single end could be the clip simply finishing; the second shows that it started again.
    ASSERT_TRUE(StepUntil([&] { return ended >= 2; }));
    EXPECT_TRUE(player->isPlaying());

    auto* other = GameObject::Create("Other")->AddComponent<VideoPlayer>();
    other->url = clips.redMp4;
    other->source = VideoSource::Url;
    other->Play();
    Frames(2);
    // This destroys the fixture's player along with its object, so player must not be used from
    // here on.
    GameObject::Destroy(go);
    GameObject::Destroy(other->gameObject());
    Frames(2);
}

TEST_F(VideoPlayerDesktop, PauseHoldsThePictureAndTheClock) {
    UseUrl(clips.redMp4);
    player->Play();
    ASSERT_TRUE(StepUntil([&] { return player->time() > 0.5; }));
    player->Pause();
    const double held = player->time();
    const uint64_t shown = Desktop()->framesPresented();
    Frames(60);
    EXPECT_EQ(player->time(), held);
    EXPECT_EQ(Desktop()->framesPresented(), shown);
    player->Play();
    ASSERT_TRUE(StepUntil([&] { return ended > 0; }));
    // The 60 paused frames add one second, so the end may come no earlier than the length plus
    // 1.0, less a frame.
    EXPECT_GE(endedAt[0] - preparedAt[0], player->length() + 1.0 - kFrame);
}

}  // namespace
