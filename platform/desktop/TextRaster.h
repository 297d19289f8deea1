#pragma once

#include <map>
#include <string>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;
struct TtfLibrary;

// Text drawn with SDL2_ttf in white on clear pixels, in one font opened at each pixel size it
// is asked for. Symbols the font lacks (a reader font has no arrows or stars) are drawn in the
// system font: a line in runs of each, a wrapped text wholly in the system font. Needs no
// renderer, so a text can be drawn on another thread (one thread at a time).
class TextRaster {
  public:
    explicit TextRaster(std::string fontPath);
    ~TextRaster();
    TextRaster(const TextRaster&) = delete;
    TextRaster& operator=(const TextRaster&) = delete;

    bool hasFont() const { return !fontPath_.empty(); }
    // The font asked for, whether or not it could be opened.
    const std::string& fontPath() const { return asked_; }

    // `align`: 0 left, 1 centre, 2 right; `wrapWidth` 0: no wrapping. Null when there is no
    // font or nothing to draw; the caller frees it.
    SDL_Surface* Render(const std::string& text, int pixelSize, int wrapWidth, int align);

  private:
    // The font of `path` at `pixelSize`, opened once into `open`; null (and `path` cleared)
    // when it does not open.
    TTF_Font* OfSize(std::string& path, std::map<int, TTF_Font*>& open, int pixelSize);
    TTF_Font* FontOfSize(int pixelSize);
    TTF_Font* FallbackOfSize(int pixelSize);
    // The text in runs of one line each font draws; null when it needs no second font or is
    // wrapped.
    SDL_Surface* RenderMixed(const std::string& text, int pixelSize, int wrapWidth);

    const TtfLibrary* ttf_ = nullptr;  // null: SDL_ttf could not be loaded, nothing is drawn
    std::string asked_;
    std::string fontPath_;  // "" once the font is found unusable
    std::map<int, TTF_Font*> fonts_;
    std::string fallbackPath_;  // "" when it is the font itself, or there is none
    std::map<int, TTF_Font*> fallbacks_;
};
