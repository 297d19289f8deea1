#include "platform/desktop/SdlWindow.h"

#include <SDL.h>

#include <cstring>

namespace {
// A GL driver that rasterises on the CPU (Mesa's llvmpipe, as on a virtual display) spends
// several times the CPU that SDL's own software renderer does drawing straight into the window.
bool RasterisesOnCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
                    std::strstr(name, "Software Rasterizer"));
}
}  // namespace

std::shared_ptr<SdlWindow> SdlWindow::Open(const std::string& title, int width, int height,
                                           bool vsync, std::string* error) {
    auto fail = [&](const std::string& what) -> std::shared_ptr<SdlWindow> {
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("no display");
    std::shared_ptr<SdlWindow> w(new SdlWindow());
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail("no window");
    }
    const Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, flags);
    // Unless a renderer was asked for by name (SDL_RENDER_DRIVER), a GPU-less machine gets
    // the software renderer, writing its pixels to the window directly rather than through GL.
    if (w->renderer_ && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && RasterisesOnCpu(w->renderer_)) {
        SDL_DestroyRenderer(w->renderer_);
        w->renderer_ = nullptr;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->renderer_) return fail("no renderer");
    w->vsync_ = vsync;
    return w;
}

SdlWindow::~SdlWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

uint32_t SdlWindow::id() const {
    return SDL_GetWindowID(window_);
}

std::string SdlWindow::rendererName() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "?";
}

void SdlWindow::SetVSync(bool on) {
    if (on == vsync_) return;
    vsync_ = on;
    SDL_RenderSetVSync(renderer_, on ? 1 : 0);
}

ReferenceViewport SdlWindow::EventViewport() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return ReferenceViewport::Fit(w, h);
}

void SdlWindow::OutputSize(int* w, int* h) const {
    SDL_GetRendererOutputSize(renderer_, w, h);
}
