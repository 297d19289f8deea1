#pragma once

#include <optional>
#include <string>

struct MediaInfo {
    double duration = 0.0;  // seconds
    int width = 0;
    int height = 0;
    bool hasVideo = false;
    bool hasAudio = false;
};

// Reads a media file's length, picture size and tracks without playing it. Works without a
// window or audio device, so the headless back-end can give clips their real lengths. The work is
// done by the media module (MediaCodecs.h), loaded on the first probe.
class MediaProbe {
  public:
    // nullopt when the file is missing, empty, unreadable, cut short or has no video that
    // decodes; *error then names the file and the reason. Bounded in time on any input.
    static std::optional<MediaInfo> Probe(const std::string& path, std::string* error = nullptr);
};
