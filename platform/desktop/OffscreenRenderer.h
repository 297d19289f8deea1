#pragma once

#include <memory>
#include <string>

#include "platform/IRenderer.h"

struct SDL_Surface;
struct SDL_Renderer;
class UiPainter;

// An SDL software renderer drawing into a plain surface: no window, no display. Headless runs
// use it lazily, drawing only when a screenshot is asked for, so their frames stay cheap.
class OffscreenRenderer : public IRenderer {
  public:
    OffscreenRenderer(int width, int height, std::string contentDir, bool drawEveryFrame = false);
    ~OffscreenRenderer() override;

    void Render(Engine& engine) override;
    bool Screenshot(const std::string& path, std::string* error) override;

    // Draws the current view now; false with *error when the surface cannot be made.
    bool PaintNow(Engine& engine, std::string* error = nullptr);
    SDL_Surface* surface() const { return surface_; }
    UiPainter* painter() const { return painter_.get(); }

  private:
    bool Ensure(std::string* error);
    int width_, height_;
    std::string contentDir_;
    bool drawEveryFrame_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<UiPainter> painter_;
};
