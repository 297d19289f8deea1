/*
 * Plays short generated clips through VideoDecoder, whose worker fills picture and sound queues
 * while the test thread empties them. The tests pass their own clock values to PopFrameDueAt
 * instead of following real time, so the pictures expected do not depend on the speed of the
 * machine. Waits for the worker have no time limit of their own; the fixture's Watchdog ends the
 * run if one never finishes. Seeking, closing, reopening and destroying are tried while the worker
 * may still be decoding.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/desktop/VideoDecoder.h"
#include "unit/media/MediaClips.h"

namespace {

// Aborts the run if a test hangs; a guard against deadlocks, not a timing check.
class Watchdog {
  public:
    // The predicate is tested before the first sleep as well as after each wake-up, so a test that
    // finishes before this thread gets going still ends it at once.
    Watchdog()
        : thread_([this] {
              std::unique_lock lock(mu_);
              if (!cv_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; })) {
                  std::fprintf(stderr, "watchdog: test hung for 10 s\n");
                  // A stuck test thread cannot be made to return from here, so the whole process
                  // is ended.
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        {
            // Setting the flag under the lock keeps it from falling between the thread's check of
            // done_ and its sleep, where the notify would be lost and the join would last the full
            // 10 s.
            std::lock_guard lock(mu_);
            done_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }

  private:
    std::mutex mu_;
    std::condition_variable cv_;
    bool done_ = false;
    // Declared last so that the mutex, condition variable and flag exist before the thread starts
    // using them.
    std::thread thread_;
};

// Polls with no limit, so it belongs in tests that have a Watchdog running.
void WaitUntil(const std::function<bool()>& ready) {
    while (!ready()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

class VideoDecoderTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running on clips that could not be made.
    void SetUp() override { ASSERT_EQ(clips.error, ""); }
    void OpenOrFail(const std::string& path) {
        std::string error;
        ASSERT_TRUE(decoder.Open(path, &error)) << error;
    }

    const MediaClips& clips = MediaClips::Get();
    // Declared before the decoder and so destroyed after it, which keeps the guard running while
    // the decoder's destructor stops its worker.
    Watchdog watchdog;
    VideoDecoder decoder;
};

struct Colour {
    const char* name;
    std::string MediaClips::*path;
    uint8_t r, g, b;
};
void PrintTo(const Colour& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class VideoDecoderColourTest : public VideoDecoderTest,
                               public ::testing::WithParamInterface<Colour> {};

// Every picture arrives once, in order, on its own time, and looks like the source.
TEST_P(VideoDecoderColourTest, DeliversEveryPictureInTimeOrder) {
    const std::string& path = clips.*GetParam().path;
    if (path == clips.blueWebm && !clips.haveWebm) GTEST_SKIP() << "no VP8 encoder";
    OpenOrFail(path);
    EXPECT_EQ(decoder.Width(), MediaClips::kWidth);
    EXPECT_EQ(decoder.Height(), MediaClips::kHeight);
    EXPECT_NEAR(decoder.Duration(), MediaClips::kSeconds, 0.1);

    const int total = static_cast<int>(MediaClips::kSeconds * MediaClips::kFps);
    int got = 0;
    while (!decoder.AtEnd()) {
        // Just after picture `got` is due and well before the next one.
        const double clock = (got + 0.25) / MediaClips::kFps;
        // The clock follows the number of pictures received, so a slow worker delays the loop but
        // makes no picture late. With got = 2 it is 2.25 / kFps: past picture 2 at 2 / kFps, short
        // of picture 3 at 3 / kFps.
        auto frame = decoder.PopFrameDueAt(clock);
        if (!frame) {
            std::this_thread::yield();
            continue;
        }
        ASSERT_NEAR(frame->pts, static_cast<double>(got) / MediaClips::kFps, 1e-3);
        ASSERT_EQ(frame->rgba.size(), size_t{MediaClips::kWidth} * MediaClips::kHeight * 4);
        // Byte offset of the middle pixel: whole rows above it, plus half a row, times four bytes.
        // An 8 by 4 picture would give (2 * 8 + 4) * 4 = 80. The size_t operand comes first so
        // that the product is not worked out in int.
        const size_t centre =
            (size_t{MediaClips::kHeight} / 2 * MediaClips::kWidth + MediaClips::kWidth / 2) * 4;
        // Lossy coding and the conversion from YUV shift colours a little, hence the margin of 12;
        // alpha has to be exact.
        EXPECT_NEAR(frame->rgba[centre + 0], GetParam().r, 12) << "picture " << got;
        EXPECT_NEAR(frame->rgba[centre + 1], GetParam().g, 12) << "picture " << got;
        EXPECT_NEAR(frame->rgba[centre + 2], GetParam().b, 12) << "picture " << got;
        EXPECT_EQ(frame->rgba[centre + 3], 255);
        // Comes after the last look at the pixels, because the frame is moved from here.
        decoder.Recycle(std::move(*frame));
        ++got;
    }
    EXPECT_EQ(got, total);
    EXPECT_EQ(decoder.DroppedFrames(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Clips, VideoDecoderColourTest,
                         ::testing::Values(Colour{"H264", &MediaClips::redMp4, 255, 0, 0},
                                           Colour{"Vp8", &MediaClips::blueWebm, 0, 0, 255},
                                           Colour{"Mpeg4", &MediaClips::greenAvi, 0, 255, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A width that is no multiple of eight is converted to its last column (the fast YUV-to-RGB
// path works in groups of eight).
TEST_F(VideoDecoderTest, EveryColumnOfANarrowPictureIsConverted) {
    OpenOrFail(clips.redNarrowMp4);
    ASSERT_EQ(decoder.Width(), MediaClips::kNarrowWidth);
    std::optional<VideoFrame> frame;
    // The assignment inside the condition keeps the very frame that ended the wait; popping again
    // would ask for another one.
    WaitUntil([&] { return (frame = decoder.PopFrameDueAt(0.0)).has_value(); });
    const int w = frame->width, h = frame->height;
    ASSERT_EQ(frame->rgba.size(), size_t(w) * h * 4);
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
        // The last eight columns take in any remainder after the groups of eight. A width of 50,
        // for example, leaves columns 48 and 49 over, and 42 to 49 are checked.
        for (int x = w - 8; x < w; ++x) {
            const uint8_t* p = &frame->rgba[(size_t(y) * w + x) * 4];
            if (p[0] < 240 || p[1] > 15 || p[2] > 15 || p[3] != 255) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "of the last 8 columns' " << 8 * h << " pixels";
}

// A buffer handed back is where the next picture is converted, so playing a clip allocates no
// picture after the first few.
TEST_F(VideoDecoderTest, TheNextPictureGoesIntoTheBufferHandedBack) {
    OpenOrFail(clips.redMp4);
    std::optional<VideoFrame> first, second;
    WaitUntil([&] { return (first = decoder.PopFrameDueAt(0.0)).has_value(); });
    // Kept only to compare addresses later; the pixels are not read through it once the buffer is
    // handed back.
    const uint8_t* pixels = first->rgba.data();
    decoder.Recycle(std::move(*first));
    WaitUntil([&] { return (second = decoder.PopFrameDueAt(1.0 / MediaClips::kFps)).has_value(); });
    EXPECT_NEAR(second->pts, 1.0 / MediaClips::kFps, 1e-3);
    EXPECT_EQ(second->rgba.data(), pixels);
    EXPECT_EQ(second->rgba.size(), size_t{MediaClips::kWidth} * MediaClips::kHeight * 4);
}

TEST_F(VideoDecoderTest, LatePicturesAreSkippedNotQueued) {
    OpenOrFail(clips.redMp4);
    // Waiting for a full queue makes the number of stale pictures exact; popping earlier could
    // find fewer of them.
    WaitUntil([&] { return decoder.QueuedFrames() == VideoDecoder::kMaxQueuedFrames; });

    // Pictures 0..N-1 are queued; at the time of the last the ones before it are stale.
    const size_t last = VideoDecoder::kMaxQueuedFrames - 1;
    // Half a picture past the last queued one, so the next is not due yet. If the queue held 4,
    // last would be 3 and the clock 3.5 / kFps: pictures 0, 1 and 2 are dropped and 3 is returned.
    const double clock = (static_cast<double>(last) + 0.5) / MediaClips::kFps;
    auto frame = decoder.PopFrameDueAt(clock);
    ASSERT_TRUE(frame.has_value());
    EXPECT_NEAR(frame->pts, static_cast<double>(last) / MediaClips::kFps, 1e-3);
    EXPECT_EQ(decoder.DroppedFrames(), last);
    // The worker may have queued more by now, but the next picture is due only at (last + 1) /
    // kFps.
    EXPECT_FALSE(decoder.PopFrameDueAt(clock).has_value());
    EXPECT_FALSE(decoder.PopFrameDueAt(-1.0).has_value());
}

TEST_F(VideoDecoderTest, SoundIsResampledToTheClipLength) {
    OpenOrFail(clips.redMp4);
    ASSERT_TRUE(decoder.HasAudio());
    // ReadAudio counts in frames of kChannels samples each, so the buffer holds 1024 frames, not
    // 1024 samples.
    std::vector<int16_t> buffer(1024 * VideoDecoder::kChannels);
    size_t frames = 0;
    int peak = 0;
    for (;;) {
        const bool ended = decoder.AtEnd();  // before reading, so nothing arrives after
        const size_t n = decoder.ReadAudio(buffer.data(), 1024);
        for (size_t i = 0; i < n * VideoDecoder::kChannels; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(buffer[i])));
        frames += n;
        // An empty read alone may only mean that the worker is behind; it counts as the end only
        // if the decoder had already ended before that read.
        if (ended && n == 0) break;
        // Pictures are taken out as well, since a worker waiting on a full picture queue would not
        // reach the end of the clip. The time 1e9 is later than any picture's.
        if (auto f = decoder.PopFrameDueAt(1e9)) decoder.Recycle(std::move(*f));
    }
    EXPECT_NEAR(static_cast<double>(frames), MediaClips::kSeconds * VideoDecoder::kSampleRate,
                0.05 * MediaClips::kSeconds * VideoDecoder::kSampleRate);
    // The audio clock has to match the frames handed out, not the length stated by the clip.
    EXPECT_NEAR(decoder.AudioClock(), static_cast<double>(frames) / VideoDecoder::kSampleRate,
                1e-9);
    EXPECT_GT(peak, 1000) << "sine came out silent";
}

TEST_F(VideoDecoderTest, SeekToStartReplaysFromTheFirstPicture) {
    OpenOrFail(clips.redMp4);
    // Run to the end once, then replay as a loop would.
    while (!decoder.AtEnd())
        if (auto f = decoder.PopFrameDueAt(1e9)) decoder.Recycle(std::move(*f));
    std::vector<int16_t> sink(4096 * VideoDecoder::kChannels);
    // Reading any sound left over moves the audio clock on, so the zero expected after the seek
    // has to come from the seek.
    decoder.ReadAudio(sink.data(), 4096);

    decoder.Seek(0.0);
    // Checked straight after Seek with no wait, so the end state has to be cleared before the call
    // returns.
    EXPECT_FALSE(decoder.AtEnd());
    EXPECT_DOUBLE_EQ(decoder.AudioClock(), 0.0);
    std::optional<VideoFrame> first;
    while (!(first = decoder.PopFrameDueAt(0.01))) std::this_thread::yield();
    EXPECT_NEAR(first->pts, 0.0, 1e-3);
    while (decoder.QueuedAudioFrames() == 0) std::this_thread::yield();
    EXPECT_GT(decoder.ReadAudio(sink.data(), 4096), 0u);
}

TEST_F(VideoDecoderTest, CloseReturnsWhileTheWorkerWaitsOnAFullQueue) {
    OpenOrFail(clips.redMp4);
    WaitUntil([&] { return decoder.QueuedFrames() == VideoDecoder::kMaxQueuedFrames; });
    // The worker is blocked for lack of room and nobody pops any more, so Close has to wake it;
    // otherwise this call hangs until the watchdog fires.
    decoder.Close();
    EXPECT_FALSE(decoder.IsOpen());
    EXPECT_TRUE(decoder.AtEnd());
    EXPECT_FALSE(decoder.PopFrameDueAt(1e9).has_value());
    // Reusable after closing.
    OpenOrFail(clips.greenAvi);
    WaitUntil([&] { return decoder.QueuedFrames() > 0; });
}

TEST_F(VideoDecoderTest, ReopenSeekAndDestroyMidDecodeAreClean) {
    for (int i = 0; i < 5; ++i) {
        VideoDecoder local;
        OpenOrFail(clips.redMp4);  // reopens the fixture's decoder while it decodes
        std::string error;
        ASSERT_TRUE(local.Open(clips.redMp4, &error)) << error;
        local.Seek(0.5);
        // Rounds 1 and 3 sleep for 1 and 3 ms and the even rounds not at all, so destruction meets
        // the worker at different stages.
        if (i % 2) std::this_thread::sleep_for(std::chrono::milliseconds(i));
        // `local` is destroyed here with its worker running.
    }
}

TEST_F(VideoDecoderTest, OpenRejectsBrokenFilesWithReason) {
    // One decoder takes all the files in turn, so a failed Open must leave it closed and fit for
    // the next try.
    for (const std::string* path :
         {&clips.missing, &clips.empty, &clips.text, &clips.wav, &clips.truncated}) {
        std::string error;
        EXPECT_FALSE(decoder.Open(*path, &error)) << *path;
        EXPECT_NE(error.find(*path), std::string::npos) << error;
        EXPECT_FALSE(decoder.IsOpen());
    }
}

}  // namespace
