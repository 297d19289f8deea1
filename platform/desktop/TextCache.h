#pragma once

#include <list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;
struct TtfLibrary;

// Text drawn with SDL2_ttf into white textures (the renderer tints them with the label's
// colour), kept in a least-recently-used cache keyed by text, pixel size, wrap width and
// alignment. Symbols the font lacks (a reader font has no arrows or stars) are drawn in the
// system font: a line in runs of each, a wrapped text wholly in the system font.
class TextCache {
  public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };

    TextCache(SDL_Renderer* renderer, std::string fontPath, size_t capacity = 256);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // `align`: 0 left, 1 centre, 2 right; `wrapWidth` 0: no wrapping. Null when there is no
    // font or nothing to draw. The entry stays until the next frame begins, however many texts
    // are drawn meanwhile.
    const Entry* Get(const std::string& text, int pixelSize, int wrapWidth, int align);
    // Entries got before this may be let go to keep to the capacity.
    void NewFrame() { ++frame_; }
    size_t size() const { return lru_.size(); }
    bool hasFont() const { return !fontPath_.empty(); }

  private:
    TTF_Font* FontOfSize(int pixelSize);
    TTF_Font* FallbackOfSize(int pixelSize);
    // The text in runs of one line each font draws; null when it needs no second font or is
    // wrapped.
    SDL_Surface* RenderMixed(const std::string& text, int pixelSize, int wrapWidth);
    void Evict();

    SDL_Renderer* renderer_;
    const TtfLibrary* ttf_ = nullptr;  // null: SDL_ttf could not be loaded, nothing is drawn
    std::string fontPath_;
    size_t capacity_;
    std::map<int, TTF_Font*> fonts_;
    std::string fallbackPath_;  // "" when it is the font itself, or there is none
    std::map<int, TTF_Font*> fallbacks_;
    struct Key {
        std::string text;
        int pixelSize, wrapWidth, align;
    };
    // The same, pointing at a text, to look one up without copying it.
    struct KeyView {
        std::string_view text;
        int pixelSize, wrapWidth, align;
        KeyView(const Key& k)
            : text(k.text), pixelSize(k.pixelSize), wrapWidth(k.wrapWidth), align(k.align) {}
        KeyView(std::string_view t, int px, int wrap, int al)
            : text(t), pixelSize(px), wrapWidth(wrap), align(al) {}
        bool operator==(const KeyView&) const = default;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(const KeyView& k) const;
    };
    struct KeyEqual {
        using is_transparent = void;
        bool operator()(const KeyView& a, const KeyView& b) const { return a == b; }
    };
    struct Cached {
        Key key;
        Entry entry;
        uint64_t frame = 0;  // the frame it was last got in
    };
    using Lru = std::list<Cached>;
    Lru lru_;  // most recent first
    std::unordered_map<Key, Lru::iterator, KeyHash, KeyEqual> index_;
    uint64_t frame_ = 0;
};
