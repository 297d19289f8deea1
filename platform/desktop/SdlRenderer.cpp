#include "platform/desktop/SdlRenderer.h"

#include <SDL.h>

#include "platform/Engine.h"
#include "platform/desktop/RenderCapture.h"
#include "platform/desktop/SdlWindow.h"
#include "platform/desktop/UiPainter.h"

SdlRenderer::SdlRenderer(std::shared_ptr<SdlWindow> window, const std::string& contentDir)
    : window_(std::move(window)),
      painter_(std::make_unique<UiPainter>(window_->renderer(), contentDir)) {}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::Paint(Engine& engine) {
    int w = 0, h = 0;
    window_->OutputSize(&w, &h);
    painter_->Paint(engine, w, h);
}

void SdlRenderer::Render(Engine& engine) {
    Paint(engine);
    SDL_RenderPresent(window_->renderer());
}

bool SdlRenderer::Screenshot(const std::string& path, std::string* error) {
    Engine* e = Engine::Current();
    if (!e) {
        if (error) *error = "no engine";
        return false;
    }
    Paint(*e);
    return RenderCapture::SavePng(window_->renderer(), path, error);
}
