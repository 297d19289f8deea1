#pragma once

#include <memory>
#include <string>

#include "platform/desktop/DrawList.h"
#include "platform/desktop/ReferenceViewport.h"

struct SDL_Renderer;
class Engine;
class PictureCache;
class TextCache;
class RawTextureCache;

// Draws the widget trees of the loaded scenes into an SDL renderer, as DrawList decides them,
// with textures of its own caches; the current toast goes on top. The 1080x1920 reference
// space is fitted and letterboxed.
class UiPainter {
  public:
    UiPainter(SDL_Renderer* renderer, const std::string& contentDir);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // Clears the target of w x h pixels and draws everything.
    void Paint(Engine& engine, int width, int height);
    const ReferenceViewport& viewport() const { return vp_; }
    size_t cachedTexts() const;

  private:
    void Draw(const DrawCommand& d);
    void DrawToast(Engine& engine);

    SDL_Renderer* renderer_;
    ReferenceViewport vp_;
    DrawList list_;
    std::unique_ptr<PictureCache> pictures_;
    std::unique_ptr<TextCache> texts_;
    std::unique_ptr<RawTextureCache> raws_;
};
