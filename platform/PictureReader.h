#pragma once

#include <string>

class Texture;

// Decodes a picture file (PNG, JPEG) into a texture of RGBA pixels, rows from the top, for
// code that works on a picture's pixels (the colouring canvas).
class PictureReader {
  public:
    // False with *error naming the file and the reason; `out` is then untouched.
    static bool Read(const std::string& path, Texture* out, std::string* error = nullptr);

    // Larger pictures are refused rather than decoded.
    static constexpr int kMaxSide = 4096;
};
