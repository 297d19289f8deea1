/*
 * Turns texts into SDL textures and keeps the recently used ones. Get looks in index_, which
 * points into the list lru_; a miss takes a surface rendered ahead or renders one, uploads it,
 * puts it at the front and evicts from the back. NewFrame has to be called between frames, since
 * entries got in the current frame are not evicted.
 */
#include "platform/desktop/TextCache.h"

#include <SDL.h>

#include "platform/desktop/TextRaster.h"
#include "platform/desktop/TextReadAhead.h"

TextCache::TextCache(SDL_Renderer* renderer, std::string fontPath, size_t capacity)
    : renderer_(renderer), raster_(TextReadAhead::TakeRaster(fontPath)), capacity_(capacity) {
    if (!raster_) raster_ = std::make_unique<TextRaster>(std::move(fontPath));
}

TextCache::~TextCache() {
    for (auto& c : lru_) SDL_DestroyTexture(c.entry.texture);
}

bool TextCache::hasFont() const {
    return raster_->hasFont();
}

size_t TextCache::KeyHash::operator()(const KeyView& k) const {
    size_t h = std::hash<std::string_view>()(k.text);
    for (int v : {k.pixelSize, k.wrapWidth, k.align})
        h ^= std::hash<int>()(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

// The list is ordered by last use, so a back entry from this frame means all the others are too:
// with a capacity of 2, three texts got in one frame all stay.
void TextCache::Evict() {
    // A frame's own texts stay till it is drawn, over the capacity if need be.
    while (lru_.size() > capacity_ && lru_.back().frame != frame_) {
        SDL_DestroyTexture(lru_.back().entry.texture);
        index_.erase(lru_.back().key);
        lru_.pop_back();
    }
}

const TextCache::Entry* TextCache::Get(const std::string& text, int pixelSize, int wrapWidth,
                                       int align) {
    if (text.empty() || pixelSize <= 0 || !raster_->hasFont()) return nullptr;
    if (auto it = index_.find(KeyView(text, pixelSize, wrapWidth, align)); it != index_.end()) {
        // Splicing keeps list iterators valid, so index_ needs no update.
        lru_.splice(lru_.begin(), lru_, it->second);
        lru_.front().frame = frame_;
        return &lru_.front().entry;
    }
    SDL_Surface* s = TextReadAhead::Take(raster_->fontPath(), text, pixelSize, wrapWidth, align);
    if (!s) s = raster_->Render(text, pixelSize, wrapWidth, align);
    if (!s) return nullptr;
    Entry e{SDL_CreateTextureFromSurface(renderer_, s), s->w, s->h};
    SDL_FreeSurface(s);
    if (!e.texture) return nullptr;
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    lru_.push_front({{text, pixelSize, wrapWidth, align}, e, frame_});
    index_.emplace(lru_.front().key, lru_.begin());
    Evict();
    return &lru_.front().entry;
}
