#pragma once

#include <memory>
#include <string>

#include "platform/IRenderer.h"

class SdlWindow;
class UiPainter;

// Draws every frame into the desktop window and presents it.
class SdlRenderer : public IRenderer {
  public:
    SdlRenderer(std::shared_ptr<SdlWindow> window, const std::string& contentDir);
    ~SdlRenderer() override;

    void Render(Engine& engine) override;
    // Draws the current view again and saves it (before it would be presented).
    bool Screenshot(const std::string& path, std::string* error) override;
    UiPainter& painter() { return *painter_; }
    SdlWindow& window() { return *window_; }

  private:
    void Paint(Engine& engine);
    std::shared_ptr<SdlWindow> window_;
    std::unique_ptr<UiPainter> painter_;
};
