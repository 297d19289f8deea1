#pragma once

#include <string>

struct SDL_Surface;

// PNG files read and written with libpng itself (already loaded for FreeType), so that start-up
// loads no image library with the half-dozen format libraries behind it. Pictures in another
// format are read through SDL_image, opened with dlopen the first time one is met.
class PngFile {
  public:
    // The picture as an ARGB8888 surface (the caller frees it); null with *error saying why.
    static SDL_Surface* Read(const std::string& path, std::string* error);
    // Any picture format SDL_image reads: a PNG directly, anything else through SDL_image.
    static SDL_Surface* ReadPicture(const std::string& path, std::string* error);
    // Writes the surface (any format) as an 8-bit RGBA PNG; false with *error saying why.
    static bool Write(SDL_Surface* surface, const std::string& path, std::string* error);
};
