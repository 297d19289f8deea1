#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/MediaCodecs.h"

// Decodes one clip on a worker thread: pictures into a short queue (converted to RGBA when
// taken, on the taking thread), sound as interleaved 16-bit stereo at 44100 Hz into a ring that
// the audio back-end pulls from.
// Open/Close/Seek/PopFrameDueAt/Recycle are for one owning thread; ReadAudio may be called
// from the audio thread at the same time. The decoding itself is the media module's, opened
// with the first clip.
class VideoDecoder {
  public:
    static constexpr int kSampleRate = IMediaVideoDecoder::kSampleRate;
    static constexpr int kChannels = IMediaVideoDecoder::kChannels;
    static constexpr size_t kMaxQueuedFrames = IMediaVideoDecoder::kMaxQueuedFrames;
    static constexpr size_t kAudioRingFrames = IMediaVideoDecoder::kAudioRingFrames;

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Closes any clip that is open, then starts decoding `path` from its beginning.
    bool Open(const std::string& path, std::string* error = nullptr);
    // Stops and joins the worker; safe at any moment and when nothing is open.
    void Close();
    bool IsOpen() const { return impl_ && impl_->IsOpen(); }

    int Width() const { return impl_ ? impl_->Width() : 0; }
    int Height() const { return impl_ ? impl_->Height() : 0; }
    // Threads the video codec decodes with (what a reference decoder should be given).
    int VideoThreads() const { return impl_ ? impl_->VideoThreads() : 0; }
    double Duration() const { return impl_ ? impl_->Duration() : 0.0; }
    bool HasAudio() const { return impl_ && impl_->HasAudio(); }

    // The newest queued picture whose pts <= clockSeconds, in RGBA; older ones are dropped
    // unconverted. nullopt when none is due yet. Hand the frame back with Recycle, so the next
    // picture is converted into its buffer.
    std::optional<VideoFrame> PopFrameDueAt(double clockSeconds);
    void Recycle(VideoFrame&& frame);

    // Copies up to `frames` stereo frames (2 * frames samples) into out; returns frames written.
    // The caller plays silence for the rest.
    size_t ReadAudio(int16_t* out, size_t frames);
    // Position of the sound played so far: seek target + frames read / 44100.
    double AudioClock() const;

    // Restarts decoding at `seconds` (0 for replay or loop); queued pictures and sound are
    // discarded at once.
    void Seek(double seconds);

    // Demuxing and decoding have finished and every queued picture was taken. True when closed.
    bool AtEnd() const;

    size_t QueuedFrames() const;
    size_t QueuedAudioFrames() const;
    // Pictures skipped by PopFrameDueAt because a newer one was already due.
    size_t DroppedFrames() const;

  private:
    std::unique_ptr<IMediaVideoDecoder> impl_;  // made by the first Open
};
