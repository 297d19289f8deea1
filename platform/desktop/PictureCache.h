#pragma once

#include <map>
#include <set>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;

// Pictures loaded with SDL2_image as textures of one renderer, by path. Relative paths are
// inside the content folder. A picture that does not load is warned about once.
class PictureCache {
  public:
    PictureCache(SDL_Renderer* renderer, std::string contentDir);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // Null when the picture cannot be loaded.
    SDL_Texture* Get(const std::string& path);
    size_t size() const { return textures_.size(); }

  private:
    SDL_Renderer* renderer_;
    std::string contentDir_;
    std::map<std::string, SDL_Texture*> textures_;
    std::set<std::string> missing_;
};
