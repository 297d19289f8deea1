#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/IRenderer.h"
#include "platform/desktop/PresentedFrame.h"

class SdlWindow;
class UiPainter;

// Draws a frame into the desktop window and presents it, unless it would show exactly what the
// window already shows: a still screen costs one walk of the widget trees and no drawing.
class SdlRenderer : public IRenderer {
  public:
    SdlRenderer(std::shared_ptr<SdlWindow> window, const std::string& contentDir);
    ~SdlRenderer() override;

    void Render(Engine& engine) override;
    // Draws the current view again and saves it (before it would be presented).
    bool Screenshot(const std::string& path, std::string* error) override;
    UiPainter& painter() { return *painter_; }
    SdlWindow& window() { return *window_; }
    // Draws and presents every frame, changed or not (for measuring the drawing itself).
    void SetRedrawEveryFrame(bool on) { redrawEveryFrame_ = on; }
    // Frames drawn and presented so far, and frames left out because nothing changed.
    uint64_t presentedFrames() const { return presentedCount_; }
    uint64_t skippedFrames() const { return skippedCount_; }

  private:
    void Paint(Engine& engine);
    std::shared_ptr<SdlWindow> window_;
    std::unique_ptr<UiPainter> painter_;
    PresentedFrame shown_;
    bool redrawEveryFrame_ = false;
    bool keepsPixels_ = false;
    uint64_t presentedCount_ = 0;
    uint64_t skippedCount_ = 0;
};
