#pragma once

#include <cstdint>
#include <map>
#include <memory>

struct SDL_Renderer;
struct SDL_Texture;
class Texture;

// Streaming textures for run-time pictures (video frames): uploaded again only when the
// picture's version changes; entries of pictures that are gone are dropped by Sweep.
class RawTextureCache {
  public:
    explicit RawTextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~RawTextureCache();
    RawTextureCache(const RawTextureCache&) = delete;
    RawTextureCache& operator=(const RawTextureCache&) = delete;

    // Null for an empty picture.
    SDL_Texture* Get(const std::shared_ptr<Texture>& texture);
    void Sweep();
    uint64_t uploads() const { return uploads_; }

  private:
    struct Entry {
        std::weak_ptr<Texture> source;
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t version = 0;
    };
    SDL_Renderer* renderer_;
    std::map<const Texture*, Entry> entries_;
    uint64_t uploads_ = 0;
};
