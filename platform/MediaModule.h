#pragma once

#include <string>

class IMediaCodecs;

// Opens the media module (FFmpeg and the code that uses it) on first use. Thread-safe; a
// module that cannot be loaded is tried once, and every later call gets the same reason.
class MediaModule {
  public:
    // The codecs, or nullptr with *error saying why the module is missing.
    static IMediaCodecs* Codecs(std::string* error = nullptr);
    // Whether it was opened in this process (for start-up checks).
    static bool Loaded();
};
