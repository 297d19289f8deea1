/*
 * Runs MediaProbe::Probe over clips it should read and files it should refuse. Each table row
 * holds a pointer to a MediaClips member rather than a path, so the tables need no MediaClips
 * object; the test body looks the path up through MediaClips::Get(). Readable rows are checked
 * against the MediaClips constants, refused rows by searching the error text.
 */
#include <gtest/gtest.h>

#include "platform/MediaProbe.h"
#include "unit/media/MediaClips.h"

namespace {

struct GoodClip {
    const char* name;
    std::string MediaClips::*path;
    bool hasAudio;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GoodClip; without it a failing parameter is printed as raw bytes.
void PrintTo(const GoodClip& c, std::ostream* os) {
    *os << c.name;
}

class MediaProbeTest : public ::testing::TestWithParam<GoodClip> {};

TEST_P(MediaProbeTest, ReadsLengthSizeAndTracks) {
    const auto& clips = MediaClips::Get();
    ASSERT_EQ(clips.error, "");
    const std::string& path = clips.*GetParam().path;
    // The skip compares paths, so it applies to whichever row points at blueWebm and leaves the
    // other rows running.
    if (path == clips.blueWebm && !clips.haveWebm) GTEST_SKIP() << "no VP8 encoder";

    std::string error;
    const auto info = MediaProbe::Probe(path, &error);
    ASSERT_TRUE(info.has_value()) << error;
    EXPECT_NEAR(info->duration, MediaClips::kSeconds, 0.1);
    EXPECT_EQ(info->width, MediaClips::kWidth);
    EXPECT_EQ(info->height, MediaClips::kHeight);
    EXPECT_TRUE(info->hasVideo);
    EXPECT_EQ(info->hasAudio, GetParam().hasAudio);
}

INSTANTIATE_TEST_SUITE_P(
    Clips, MediaProbeTest,
    ::testing::Values(GoodClip{"H264Aac", &MediaClips::redMp4, true},
                      GoodClip{"Vp8Vorbis", &MediaClips::blueWebm, true},
                      GoodClip{"Mpeg4NoSound", &MediaClips::greenAvi, false},
                      // No length in the container: found by reading to the last packet.
                      GoodClip{"RawH264", &MediaClips::rawH264, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct BrokenFile {
    const char* name;
    std::string MediaClips::*path;
    // Matched as a substring, so a row may give only part of the message.
    const char* reason;
};
void PrintTo(const BrokenFile& c, std::ostream* os) {
    *os << c.name;
}

class MediaProbeBrokenTest : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(MediaProbeBrokenTest, RejectsWithReasonNamingTheFile) {
    const auto& clips = MediaClips::Get();
    ASSERT_EQ(clips.error, "");
    const std::string& path = clips.*GetParam().path;
    std::string error;
    EXPECT_FALSE(MediaProbe::Probe(path, &error).has_value());
    // The path and the reason are searched for separately, so their order and the wording between
    // them are free to change.
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Files, MediaProbeBrokenTest,
    ::testing::Values(BrokenFile{"Missing", &MediaClips::missing, "not found"},
                      BrokenFile{"Empty", &MediaClips::empty, "empty"},
                      BrokenFile{"Text", &MediaClips::text, "not a readable media file"},
                      BrokenFile{"Wav", &MediaClips::wav, "no video stream"},
                      BrokenFile{"Truncated", &MediaClips::truncated, "not a readable"},
                      BrokenFile{"HeaderOnly", &MediaClips::headerOnly, "no video frame"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
