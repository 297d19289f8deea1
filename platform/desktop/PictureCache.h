#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

// Pictures loaded (PngFile) as textures of one renderer, by path, when first drawn.
// Relative paths are inside the content folder. A picture drawn at half its size or less is
// kept at a half or a quarter of it (never smaller than it is drawn), and loaded again larger
// if it is later drawn larger. A picture that does not load is warned about once.
class PictureCache {
  public:
    PictureCache(SDL_Renderer* renderer, std::string contentDir);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The texture for a picture drawn at drawW x drawH pixels; null when it cannot be loaded.
    // *id, when asked for, is a number that stands for the path while the cache lives.
    SDL_Texture* Get(const std::string& path, float drawW, float drawH, int* id = nullptr);
    // The same, for a picture drawn in the colour *r, *g, *b. A small opaque picture comes
    // with that colour applied once (and *r, *g, *b turned white): the software renderer
    // stretches a copy it need not tint several times faster, and a backdrop's gradient, a few
    // pixels wide, is stretched over the whole window.
    SDL_Texture* Tinted(const std::string& path, float drawW, float drawH, uint8_t* r, uint8_t* g,
                        uint8_t* b);
    size_t size() const { return textures_.size(); }
    // A rect of the loaded texture's pixels (as the last Get gave it) that are all opaque; empty
    // when there is none to speak of.
    SDL_Rect OpaqueOf(const std::string& path);
    // How many times a texture was let go for a larger one: a texture got before stays only
    // while this holds.
    uint64_t reloads() const { return reloads_; }

    // How many times a picture of width x height is halved to be drawn at drawW x drawH: 0, 1
    // or 2, keeping it at least as large as it is drawn.
    static int Halvings(int width, int height, float drawW, float drawH);

  private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;  // of the file
        int halvings = 0;
        SDL_Rect opaque{0, 0, 0, 0};  // of the texture, once known
        bool opaqueKnown = false;
        int id = 0;
    };

    SDL_Texture* TintedCopy(SDL_Texture* source, int width, int height, uint8_t r, uint8_t g,
                            uint8_t b);
    void DropTinted(const std::string& path);

    SDL_Renderer* renderer_;
    std::string contentDir_;
    std::map<std::string, Entry> textures_;
    std::map<std::pair<std::string, uint32_t>, SDL_Texture*> tinted_;  // by path and 0xRRGGBB
    std::set<std::string> missing_;
    uint64_t reloads_ = 0;
    int lastId_ = 0;
};
