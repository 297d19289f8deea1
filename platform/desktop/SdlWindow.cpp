#include "platform/desktop/SdlWindow.h"

#include <SDL.h>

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
