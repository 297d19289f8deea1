/*
 * Paints the engine's view into a memory surface through an SDL software renderer. Both paths,
 * Render and Screenshot, go through PaintNow, which has Ensure create the surface, renderer and
 * painter on first use.
 */
#include "platform/desktop/OffscreenRenderer.h"

#include <SDL.h>

#include "platform/Engine.h"
#include "platform/desktop/RenderCapture.h"
#include "platform/desktop/UiPainter.h"

OffscreenRenderer::OffscreenRenderer(int width, int height, std::string contentDir,
                                     bool drawEveryFrame)
    : width_(width),
      height_(height),
      contentDir_(std::move(contentDir)),
      drawEveryFrame_(drawEveryFrame) {}

OffscreenRenderer::~OffscreenRenderer() {
    painter_.reset();  // its textures belong to the renderer
    // The renderer draws into the surface, so it has to go first.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

bool OffscreenRenderer::Ensure(std::string* error) {
    // The painter is made last, so its presence means that the surface and renderer exist too.
    if (painter_) return true;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!surface_ || !renderer_) {
        if (error) *error = std::string("no offscreen renderer: ") + SDL_GetError();
        return false;
    }
    painter_ = std::make_unique<UiPainter>(renderer_, contentDir_);
    return true;
}

bool OffscreenRenderer::PaintNow(Engine& engine, std::string* error) {
    if (!Ensure(error)) return false;
    painter_->Paint(engine, width_, height_);
    // SDL may batch draw calls; flushing puts them into the surface before its pixels are read.
    SDL_RenderFlush(renderer_);
    return true;
}

void OffscreenRenderer::Render(Engine& engine) {
    if (drawEveryFrame_) PaintNow(engine);
}

bool OffscreenRenderer::Screenshot(const std::string& path, std::string* error) {
    Engine* e = Engine::Current();
    if (!e) {
        if (error) *error = "no engine";
        return false;
    }
    // Paints afresh, so the picture is current even when Render draws nothing.
    return PaintNow(*e, error) && RenderCapture::SavePng(surface_, path, error);
}
