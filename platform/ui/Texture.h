#pragma once

#include <cstdint>
#include <vector>

// A CPU-side RGBA picture that changes at run time (a video frame). The version goes up on
// every change so a renderer knows when to upload it again.
class Texture {
  public:
    Texture() = default;
    Texture(int w, int h) { Resize(w, h); }

    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    uint64_t version = 0;

    // New size, cleared to transparent black.
    void Resize(int w, int h);
    // Transparent black.
    void Clear();
    // Copies w*h*4 bytes of RGBA pixels, resizing when needed.
    void Upload(const uint8_t* pixels, int w, int h);
};
