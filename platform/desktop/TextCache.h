#pragma once

#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class TextRaster;
struct SDL_Renderer;
struct SDL_Texture;

// Texts as white textures (the renderer tints them with the label's colour), kept in a
// least-recently-used cache keyed by text, pixel size, wrap width and alignment. The first
// cache of a run takes the texts and fonts that were drawn ahead while the window opened.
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
    bool hasFont() const;

  private:
    void Evict();

    SDL_Renderer* renderer_;
    std::unique_ptr<TextRaster> raster_;
    size_t capacity_;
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
