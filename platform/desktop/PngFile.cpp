/*
 * Converts between picture files and SDL surfaces. The first eight bytes of a file, not its
 * extension, decide whether libpng decodes it or SDL_image does, and both paths end in an ARGB8888
 * surface that the caller owns. SDL_image's library is asked for only once a file fails the
 * signature test. Failures come back as null or false, with the reason copied to *error where the
 * caller passed one.
 */
#include "platform/desktop/PngFile.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cstdio>

#include "platform/SharedLibrary.h"

namespace {
constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A file that cannot be opened, or holds fewer than eight bytes, counts as not PNG. ReadPicture
// then hands it to SDL_image, and it is that error the caller sees.
bool LooksLikePng(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char head[8] = {};
    const bool png = std::fread(head, 1, sizeof head, f) == sizeof head &&
                     std::equal(head, head + sizeof head, kSignature);
    std::fclose(f);
    return png;
}

// SDL_image's one call that the other formats need (its errors are SDL's).
struct ImageLibrary {
    SDL_Surface* (*Load)(const char* file) = nullptr;

    static const ImageLibrary* Get(std::string* error) {
        return SharedLibrary::LoadOnce<ImageLibrary>(
            "libSDL2_image-2.0.so.0", "SDL_image",
            [](SharedLibrary& so, ImageLibrary& lib) { return so.Bind("IMG_Load", &lib.Load); },
            error);
    }
};
}  // namespace

SDL_Surface* PngFile::Read(const std::string& path, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        if (error) *error = image.message;
        return nullptr;
    }
    // Bytes B, G, R, A: SDL's ARGB8888 on a little-endian machine, as 32-bit words elsewhere.
    image.format = SDL_BYTEORDER == SDL_LIL_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    // The begin call has read only the header, which is enough to size the surface; the pixels are
    // then decoded straight into its memory.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(image.width),
                                                    static_cast<int>(image.height), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        // png_image_finish_read releases libpng's state itself, whether it succeeds or fails. This
        // exit comes before it, so the state is freed here.
        png_image_free(&image);
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // The stride is counted in components, which are one byte each in these formats, so SDL's
    // pitch in bytes can be passed as it is.
    if (!png_image_finish_read(&image, nullptr, s->pixels, s->pitch, nullptr)) {
        if (error) *error = image.message;
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

SDL_Surface* PngFile::ReadPicture(const std::string& path, std::string* error) {
    if (LooksLikePng(path)) return Read(path, error);
    const ImageLibrary* lib = ImageLibrary::Get(error);
    if (!lib) return nullptr;
    SDL_Surface* loaded = lib->Load(path.c_str());
    if (!loaded) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // SDL_image picks a pixel format to suit the file. The conversion makes a separate copy, so
    // the loaded surface can be freed before the result is checked.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!s && error) *error = SDL_GetError();
    return s;
}

bool PngFile::Write(SDL_Surface* surface, const std::string& path, std::string* error) {
    // Working on a copy leaves the caller's surface untouched. RGBA32 means bytes in the order R,
    // G, B, A on either endianness, which is what PNG_FORMAT_RGBA expects.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        if (error) *error = SDL_GetError();
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(rgba->w);
    image.height = static_cast<png_uint_32>(rgba->h);
    image.format = PNG_FORMAT_RGBA;
    const bool ok =
        png_image_write_to_file(&image, path.c_str(), 0, rgba->pixels, rgba->pitch, nullptr) != 0;
    if (!ok && error) *error = image.message;
    png_image_free(&image);
    SDL_FreeSurface(rgba);
    return ok;
}
