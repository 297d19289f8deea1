#pragma once

#include <optional>
#include <string>

// Reads the length of a sound file (WAV, OGG, MP3, ...) with FFmpeg, without an audio device,
// so headless runs give clips the same lengths as the desktop.
class AudioProbe {
  public:
    // Seconds; nullopt when the file is missing or holds no audio, with *error saying why.
    static std::optional<double> Length(const std::string& path, std::string* error = nullptr);
};
