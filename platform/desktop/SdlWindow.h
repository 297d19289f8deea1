#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/desktop/ReferenceViewport.h"

struct SDL_Window;
struct SDL_Renderer;

// The desktop window (portrait, resizable) with its SDL renderer.
class SdlWindow {
  public:
    // Null with *error when there is no display (or SDL cannot make a window).
    static std::shared_ptr<SdlWindow> Open(const std::string& title, int width, int height,
                                           bool vsync, std::string* error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* window() const { return window_; }
    // Nothing is drawn with it before AwaitPixels: the window's pixels may still be readied.
    SDL_Renderer* renderer() const { return renderer_; }
    void AwaitPixels();
    uint32_t id() const;
    std::string rendererName() const;
    void SetVSync(bool on);

    // The reference space in window coordinates (as mouse events give them).
    ReferenceViewport EventViewport() const;
    // The renderer's pixel size (may differ from the window's on high-density screens).
    void OutputSize(int* w, int* h) const;

    // The window system lost what the window showed (uncovered, resized): the next frame is
    // drawn even when nothing in it changed.
    void RequestRedraw() { redraw_ = true; }
    bool TakeRedrawRequest() {
        bool r = redraw_;
        redraw_ = false;
        return r;
    }

  private:
    SdlWindow() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool vsync_ = false;
    bool redraw_ = false;
    std::thread pixels_;
};
