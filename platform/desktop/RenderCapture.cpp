/*
 * Writes a surface, or the current output of a renderer, to a PNG file through PngFile. The
 * renderer overload reads the pixels back into a temporary surface and passes it to the surface
 * overload, so both share the folder creation and the error text.
 */
#include "platform/desktop/RenderCapture.h"

#include <SDL.h>

#include <filesystem>

#include "platform/desktop/PngFile.h"

bool RenderCapture::SavePng(SDL_Surface* surface, const std::string& path, std::string* error) {
    std::error_code ec;
    std::filesystem::path p(path);
    // A failure to create the folders is not reported here; the write that follows then fails and
    // gives the reason. A bare file name has no parent and skips this.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::string why;
    if (!PngFile::Write(surface, path, &why)) {
        if (error) *error = "cannot write \"" + path + "\": " + why;
        return false;
    }
    return true;
}

bool RenderCapture::SavePng(SDL_Renderer* renderer, const std::string& path, std::string* error) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        if (error) *error = std::string("no picture to save: ") + SDL_GetError();
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // Surface and read-back use the same format, so the rows land directly in the surface's memory
    // at its own pitch.
    bool ok =
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
    if (!ok && error) *error = std::string("cannot read the picture back: ") + SDL_GetError();
    if (ok) ok = SavePng(s, path, error);
    SDL_FreeSurface(s);
    return ok;
}
