#include "platform/desktop/SdlRenderer.h"

#include <SDL.h>

#include "platform/Engine.h"
#include "platform/desktop/RenderCapture.h"
#include "platform/desktop/SdlWindow.h"
#include "platform/desktop/UiPainter.h"

SdlRenderer::SdlRenderer(std::shared_ptr<SdlWindow> window, const std::string& contentDir)
    : window_(std::move(window)),
      painter_(std::make_unique<UiPainter>(window_->renderer(), contentDir)),
      keepsPixels_(window_->rendererName() == "software") {}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::Paint(Engine& engine) {
    window_->AwaitPixels();
    int w = 0, h = 0;
    window_->OutputSize(&w, &h);
    painter_->Paint(engine, w, h);
}

void SdlRenderer::Render(Engine& engine) {
    int w = 0, h = 0;
    window_->OutputSize(&w, &h);
    painter_->Prepare(w, h);
    const std::string extras = painter_->Extras(engine);
    const bool lost = window_->TakeRedrawRequest();
    PresentedFrame::Difference plan;  // everything
    // Only the software renderer keeps the window's pixels from one present to the next.
    if (!redrawEveryFrame_ && !lost) plan = painter_->Plan(shown_, extras, keepsPixels_);
    if (plan.change == PresentedFrame::Change::None) {
        ++skippedCount_;
        return;
    }
    const bool region = plan.change == PresentedFrame::Change::Region;
    // Preparing draws nothing into the window, so its pages are faulted in meanwhile.
    window_->AwaitPixels();
    painter_->DrawPrepared(engine, region ? &plan.region : nullptr);
    if (region) {
        // The software renderer draws straight into the window's surface, and presenting
        // sends the whole surface to the window system: only the pixels drawn need to go.
        const SDL_Rect r{plan.region.x, plan.region.y, plan.region.w, plan.region.h};
        SDL_RenderFlush(window_->renderer());
        SDL_UpdateWindowSurfaceRects(window_->window(), &r, 1);
    } else {
        SDL_RenderPresent(window_->renderer());
    }
    shown_.Remember(painter_->Prepared(extras));
    ++presentedCount_;
}

bool SdlRenderer::Screenshot(const std::string& path, std::string* error) {
    Engine* e = Engine::Current();
    if (!e) {
        if (error) *error = "no engine";
        return false;
    }
    Paint(*e);
    // The back buffer now holds a whole frame that was not presented.
    shown_.Forget();
    return RenderCapture::SavePng(window_->renderer(), path, error);
}
