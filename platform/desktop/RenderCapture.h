#pragma once

#include <string>

struct SDL_Renderer;
struct SDL_Surface;

// Saves what a renderer has drawn (before it is presented) as a PNG file.
class RenderCapture {
  public:
    static bool SavePng(SDL_Renderer* renderer, const std::string& path, std::string* error);
    static bool SavePng(SDL_Surface* surface, const std::string& path, std::string* error);
};
