#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/MediaCodecs.h"
#include "platform/media/VideoPcmRing.h"

struct AVFrame;
class VideoRgbaConverter;

// Decodes one clip on a worker thread: pictures into a short queue as the codec gives them
// (converted to RGBA when taken, on the taking thread), sound as interleaved 16-bit stereo at
// 44100 Hz into a ring that the audio back-end pulls from.
// Open/Close/Seek/PopFrameDueAt/Recycle are for one owning thread; ReadAudio may be called
// from the audio thread at the same time.
class FfmpegVideoDecoder : public IMediaVideoDecoder {
  public:
    FfmpegVideoDecoder();
    ~FfmpegVideoDecoder() override;
    FfmpegVideoDecoder(const FfmpegVideoDecoder&) = delete;
    FfmpegVideoDecoder& operator=(const FfmpegVideoDecoder&) = delete;

    // Closes any clip that is open, then starts decoding `path` from its beginning.
    bool Open(const std::string& path, std::string* error) override;
    // Stops and joins the worker; safe at any moment and when nothing is open.
    void Close() override;
    bool IsOpen() const override { return media_ != nullptr; }

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    int VideoThreads() const override { return videoThreads_; }
    double Duration() const override { return duration_; }
    bool HasAudio() const override { return hasAudio_; }

    // The newest queued picture whose pts <= clockSeconds, converted to RGBA into a buffer
    // handed back earlier; older ones are dropped unconverted. nullopt when none is due yet.
    // Hand the frame back with Recycle.
    std::optional<VideoFrame> PopFrameDueAt(double clockSeconds) override;
    void Recycle(VideoFrame&& frame) override;

    // Copies up to `frames` stereo frames (2 * frames samples) into out; returns frames written.
    // The caller plays silence for the rest.
    size_t ReadAudio(int16_t* out, size_t frames) override;
    // Position of the sound played so far: seek target + frames read / 44100.
    double AudioClock() const override;

    // Restarts decoding at `seconds` (0 for replay or loop); queued pictures and sound are
    // discarded at once.
    void Seek(double seconds) override;

    // Demuxing and decoding have finished and every queued picture was taken. True when closed.
    bool AtEnd() const override;

    size_t QueuedFrames() const override;
    size_t QueuedAudioFrames() const override;
    // Pictures skipped by PopFrameDueAt because a newer one was already due.
    size_t DroppedFrames() const override;

  private:
    struct Media;  // FFmpeg state; after Open only the worker touches it
    struct AvFrameFree {
        void operator()(AVFrame* f) const;
    };
    // A decoded picture waiting for its time, still in the codec's own format and buffers.
    struct Queued {
        double pts = 0.0;
        std::unique_ptr<AVFrame, AvFrameFree> frame;
    };

    void Run();
    bool ReadPacket();
    bool DecodeVideo(bool flush, uint64_t generation);
    bool DecodeAudio(bool flush, uint64_t generation);
    bool PushPicture(uint64_t generation);
    bool PushSound(const int16_t* samples, size_t frames, uint64_t generation);
    void DoSeek(double seconds);
    void ClearQueuesLocked();
    bool Interrupted(uint64_t generation) const;  // under mu_

    // What the worker is waiting for, so that the consumers wake it only once it can go on
    // (not on every picture taken or sound read). All under mu_.
    enum class Wait { None, PictureRoom, SoundRoom };
    template <class Ready>
    void WaitLocked(std::unique_lock<std::mutex>& lock, Wait what, Ready ready);
    bool PictureRoomLocked(size_t pictures) const;  // room for this many more
    bool SoundRoomLocked() const;
    bool ShouldWakeLocked();

    std::unique_ptr<Media> media_;
    std::unique_ptr<VideoRgbaConverter> rgba_;  // the owning thread's, in PopFrameDueAt
    std::thread worker_;
    std::atomic<bool> stop_{false};

    int width_ = 0;
    int videoThreads_ = 0;
    int height_ = 0;
    double duration_ = 0.0;
    bool hasAudio_ = false;

    mutable std::mutex mu_;
    std::condition_variable workCv_;  // the worker waits here for room or a command
    std::deque<Queued> frames_;
    std::vector<std::vector<uint8_t>> freeBuffers_;  // RGBA buffers handed back by Recycle
    VideoPcmRing ring_{kAudioRingFrames};
    uint64_t generation_ = 0;  // bumped by Seek and Open; stale work is discarded
    bool seekPending_ = false;
    double seekTarget_ = 0.0;
    bool finished_ = false;
    bool audioPulled_ = false;  // an audio consumer exists, so a full ring may hold the worker
    Wait waiting_ = Wait::None;
    size_t soundChunk_ = 0;  // stereo frames the worker waits to write
    double audioBase_ = 0.0;
    uint64_t audioRead_ = 0;
    size_t dropped_ = 0;
};
