#include "platform/desktop/PictureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "platform/Log.h"

PictureCache::PictureCache(SDL_Renderer* renderer, std::string contentDir)
    : renderer_(renderer), contentDir_(std::move(contentDir)) {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

PictureCache::~PictureCache() {
    for (auto& [path, tex] : textures_) SDL_DestroyTexture(tex);
}

SDL_Texture* PictureCache::Get(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    if (missing_.count(path)) return nullptr;
    std::filesystem::path p(path);
    if (p.is_relative() && !contentDir_.empty()) p = std::filesystem::path(contentDir_) / p;
    SDL_Texture* tex = IMG_LoadTexture(renderer_, p.string().c_str());
    if (!tex) {
        missing_.insert(path);
        Log::Warning("Picture \"" + p.string() + "\" couldn't be loaded: " + IMG_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    textures_[path] = tex;
    return tex;
}
