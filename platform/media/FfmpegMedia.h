#pragma once

#include <optional>
#include <string>

#include "platform/MediaCodecs.h"

// The FFmpeg side of the media module (compiled only into libglyphie_media.so).
namespace FfmpegMedia {
// Keeps FFmpeg's own console chatter off stderr: messages below error level are dropped and the
// first error is passed on as a warning. Idempotent; every FFmpeg user here calls it.
void QuietLog();
// Where the module's warnings go (the host's log).
void SetWarningSink(MediaWarningSink sink);
void Warning(const std::string& line);

std::optional<MediaInfo> Probe(const std::string& path, std::string* error);
std::optional<double> AudioLength(const std::string& path, std::string* error);
bool ReadPicture(const std::string& path, int maxSide, MediaPicture* out, std::string* error);
}  // namespace FfmpegMedia
