#pragma once

#include <SDL_ttf.h>

#include <string>

// The SDL_ttf calls of TextCache, opened with dlopen: SDL_ttf with FreeType, HarfBuzz and the
// GLib behind it take a plain window's start-up time again to load, so the desktop opens them on
// a thread of its own while the window opens rather than before main.
struct TtfLibrary {
    int (*Init)();
    void (*Quit)();
    TTF_Font* (*OpenFont)(const char* file, int ptsize);
    void (*CloseFont)(TTF_Font* font);
    int (*FontAscent)(const TTF_Font* font);
    int (*FontDescent)(const TTF_Font* font);
    int (*GlyphIsProvided32)(TTF_Font* font, Uint32 ch);
    void (*SetFontHinting)(TTF_Font* font, int hinting);
    void (*SetFontWrappedAlign)(TTF_Font* font, int align);
    int (*SizeUTF8)(TTF_Font* font, const char* text, int* w, int* h);
    SDL_Surface* (*RenderUTF8_Blended)(TTF_Font* font, const char* text, SDL_Color fg);
    SDL_Surface* (*RenderUTF8_Blended_Wrapped)(TTF_Font* font, const char* text, SDL_Color fg,
                                               Uint32 wrapLength);

    // Opens SDL_ttf once (thread-safe: a second caller waits for the first); nullptr with
    // *error saying why it cannot be used.
    static const TtfLibrary* Load(std::string* error = nullptr);
};
