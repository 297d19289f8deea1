#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/MediaProbe.h"

// The boundary of the media module (libglyphie_media.so, sources in platform/media/): every
// use of FFmpeg sits behind it, so that its libraries are loaded on the first clip, sound
// length or picture read rather than at start-up. MediaModule opens it; the host uses the
// forwarding classes (MediaProbe, AudioProbe, PictureReader, VideoDecoder), never this directly.

struct VideoFrame {
    double pts = 0.0;  // seconds from the start of the clip
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, rows packed
};

// One clip decoding on a worker thread; VideoDecoder (platform/desktop) states the contract.
class IMediaVideoDecoder {
  public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    // Pictures decoded ahead of the clock, kept as the codec gives them (0.5 MB at 480x640 in
    // 4:2:0, against 1.2 MB in RGBA) and converted when taken: fourteen let the worker decode
    // a dozen at a time and still cover a late frame or two of the game loop.
    static constexpr size_t kMaxQueuedFrames = 14;
    static constexpr size_t kAudioRingFrames = 2 * kSampleRate;

    virtual ~IMediaVideoDecoder() = default;
    virtual bool Open(const std::string& path, std::string* error) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual int VideoThreads() const = 0;
    virtual double Duration() const = 0;
    virtual bool HasAudio() const = 0;
    virtual std::optional<VideoFrame> PopFrameDueAt(double clockSeconds) = 0;
    virtual void Recycle(VideoFrame&& frame) = 0;
    virtual size_t ReadAudio(int16_t* out, size_t frames) = 0;
    virtual double AudioClock() const = 0;
    virtual void Seek(double seconds) = 0;
    virtual bool AtEnd() const = 0;
    virtual size_t QueuedFrames() const = 0;
    virtual size_t QueuedAudioFrames() const = 0;
    virtual size_t DroppedFrames() const = 0;
};

// A decoded picture, RGBA rows from the top.
struct MediaPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

class IMediaCodecs {
  public:
    virtual ~IMediaCodecs() = default;
    virtual std::optional<MediaInfo> Probe(const std::string& path, std::string* error) = 0;
    virtual std::optional<double> AudioLength(const std::string& path, std::string* error) = 0;
    virtual bool ReadPicture(const std::string& path, int maxSide, MediaPicture* out,
                             std::string* error) = 0;
    virtual std::unique_ptr<IMediaVideoDecoder> NewVideoDecoder() = 0;
};

// The module's one exported function: its codecs, which live as long as the process. Warnings
// of the module (FFmpeg's first error, a clip without sound) go to `warning`.
using MediaWarningSink = void (*)(const std::string& line);
using MediaModuleEntry = IMediaCodecs* (*)(MediaWarningSink warning);
inline constexpr const char* kMediaModuleEntry = "glyphie_media_codecs";
inline constexpr const char* kMediaModuleFile = "libglyphie_media.so";
