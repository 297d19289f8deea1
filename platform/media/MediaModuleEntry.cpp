#include <malloc.h>

#include <memory>

#include "platform/MediaCodecs.h"
#include "platform/media/FfmpegMedia.h"
#include "platform/media/FfmpegVideoDecoder.h"

namespace {

class FfmpegCodecs : public IMediaCodecs {
  public:
    std::optional<MediaInfo> Probe(const std::string& path, std::string* error) override {
        return FfmpegMedia::Probe(path, error);
    }
    std::optional<double> AudioLength(const std::string& path, std::string* error) override {
        return FfmpegMedia::AudioLength(path, error);
    }
    bool ReadPicture(const std::string& path, int maxSide, MediaPicture* out,
                     std::string* error) override {
        return FfmpegMedia::ReadPicture(path, maxSide, out, error);
    }
    std::unique_ptr<IMediaVideoDecoder> NewVideoDecoder() override {
        return std::make_unique<FfmpegVideoDecoder>();
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) IMediaCodecs* glyphie_media_codecs(
    MediaWarningSink warning) {
    static FfmpegCodecs codecs;
    // Pictures and decoder buffers are large and come and go with each clip: a fixed threshold
    // keeps them out of the heap arenas (which glibc would otherwise grow to hold them and
    // keep), so that what a clip used is given back when it closes.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    FfmpegMedia::SetWarningSink(warning);
    FfmpegMedia::QuietLog();
    return &codecs;
}
