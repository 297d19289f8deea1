#pragma once

#include <string>

// What the pack says about one of its files.
struct MediaInfo {
    std::string kind;  // "picture", "sound", "video", "font" or "text"
    long long bytes = 0;
    int width = 0, height = 0;         // picture, video
    double length = 0;                 // seconds: sound, video
    int sampleRate = 0, channels = 0;  // sound
    std::string sha256;                // lower-case hex; a file of server.files only
};
