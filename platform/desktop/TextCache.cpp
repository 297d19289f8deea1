#include "platform/desktop/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/Log.h"

TextCache::TextCache(SDL_Renderer* renderer, std::string fontPath, size_t capacity)
    : renderer_(renderer), fontPath_(std::move(fontPath)), capacity_(capacity) {
    if (TTF_Init() != 0) {
        Log::Error(std::string("SDL_ttf couldn't start: ") + TTF_GetError());
        fontPath_.clear();
    }
    if (fontPath_.empty()) Log::Warning("No font found: text labels are not drawn");
}

TextCache::~TextCache() {
    for (auto& [key, e] : lru_) SDL_DestroyTexture(e.texture);
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
    TTF_Quit();
}

TTF_Font* TextCache::FontOfSize(int pixelSize) {
    if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    if (!f) {
        Log::Error("Font \"" + fontPath_ + "\" couldn't be opened: " + TTF_GetError());
        fontPath_.clear();
        return nullptr;
    }
    fonts_[pixelSize] = f;
    return f;
}

void TextCache::Evict() {
    while (lru_.size() > capacity_) {
        auto& [key, e] = lru_.back();
        SDL_DestroyTexture(e.texture);
        index_.erase(key);
        lru_.pop_back();
    }
}

const TextCache::Entry* TextCache::Get(const std::string& text, int pixelSize, int wrapWidth,
                                       int align) {
    if (text.empty() || pixelSize <= 0 || fontPath_.empty()) return nullptr;
    std::string key = std::to_string(pixelSize) + '/' + std::to_string(wrapWidth) + '/' +
                      std::to_string(align) + '/' + text;
    if (auto it = index_.find(key); it != index_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second);
        return &lru_.front().second;
    }
    TTF_Font* font = FontOfSize(pixelSize);
    if (!font) return nullptr;
    TTF_SetFontWrappedAlign(font, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                               : TTF_WRAPPED_ALIGN_CENTER);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white,
                                                    static_cast<Uint32>(std::max(0, wrapWidth)));
    if (!s) return nullptr;
    Entry e{SDL_CreateTextureFromSurface(renderer_, s), s->w, s->h};
    SDL_FreeSurface(s);
    if (!e.texture) return nullptr;
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    lru_.emplace_front(key, e);
    index_[key] = lru_.begin();
    Evict();
    return &lru_.front().second;
}
