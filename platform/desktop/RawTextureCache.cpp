/*
 * Keeps one SDL streaming texture for each run-time picture, found by the picture's address. Get
 * creates the texture, makes it again when the size changes, and uploads the pixels when the
 * version differs. Sweep frees the textures of pictures that no longer exist. The cache owns what
 * Get returns, so a later Get, Sweep or the destructor may destroy it.
 */
#include "platform/desktop/RawTextureCache.h"

#include <SDL.h>

#include "platform/ui/Texture.h"

RawTextureCache::~RawTextureCache() {
    for (auto& [key, e] : entries_) SDL_DestroyTexture(e.texture);
}

SDL_Texture* RawTextureCache::Get(const std::shared_ptr<Texture>& texture) {
    // Four bytes a pixel must be present before SDL reads them: 540x960 needs 2,073,600.
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->rgba.size() < static_cast<size_t>(texture->width) * texture->height * 4)
        return nullptr;
    Entry& e = entries_[texture.get()];
    if (e.source.lock() != texture) {  // a new picture at a recycled address
        if (e.texture) SDL_DestroyTexture(e.texture);
        e = Entry{texture, nullptr, 0, 0, 0};
    }
    if (!e.texture || e.width != texture->width || e.height != texture->height) {
        if (e.texture) SDL_DestroyTexture(e.texture);
        e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                      SDL_TEXTUREACCESS_STREAMING, texture->width, texture->height);
        // The entry stays with a null texture, so the next Get tries to create it again.
        if (!e.texture) return nullptr;
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        e.width = texture->width;
        e.height = texture->height;
        e.version = texture->version - 1;  // forces the first upload
    }
    if (e.version != texture->version) {
        SDL_UpdateTexture(e.texture, nullptr, texture->rgba.data(), texture->width * 4);
        e.version = texture->version;
        ++uploads_;
    }
    return e.texture;
}

void RawTextureCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source.expired()) {
            SDL_DestroyTexture(it->second.texture);
            // erase returns the following entry, so the loop steps forward itself only when
            // nothing was erased.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}
