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
    int w = 0, h = 0;
    window_->OutputSize(&w, &h);
    painter_->Paint(engine, w, h);
}

void SdlRenderer::Render(Engine& engine) {
    int w = 0, h = 0;
    window_->OutputSize(&w, &h);
    painter_->Prepare(w, h);
    std::string extras = painter_->Extras(engine);
    const auto& commands = painter_->list().commands();
    const auto& bounds = painter_->bounds();
    const bool lost = window_->TakeRedrawRequest();
    PresentedFrame::Difference diff;
    if (!redrawEveryFrame_ && !lost) diff = shown_.Compare(commands, bounds, w, h, extras);
    if (diff.change == PresentedFrame::Change::None) {
        ++skippedCount_;
        return;
    }
    // Only the software renderer keeps the window's pixels from one present to the next.
    if (diff.change == PresentedFrame::Change::Region && keepsPixels_)
        diff.region = painter_->Widened(diff.region);
    const bool partial = diff.change == PresentedFrame::Change::Region && keepsPixels_ &&
                         diff.region.w * diff.region.h < w * h / 2;
    painter_->DrawPrepared(engine, partial ? &diff.region : nullptr);
    SDL_RenderPresent(window_->renderer());
    shown_.Remember(commands, bounds, w, h, std::move(extras));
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
