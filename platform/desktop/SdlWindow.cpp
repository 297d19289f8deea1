#include "platform/desktop/SdlWindow.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#if defined(__linux__)
#include <sys/mman.h>
#endif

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

// A desktop Linux display with no GPU device node (no /dev/dri card or render node, no NVIDIA
// device), or with Mesa told to stay in software: GL could only rasterise on the CPU, which is
// known without loading a GL driver to ask it (loading Mesa's llvmpipe alone costs some 50 ms of
// start-up and 90 MB of resident memory that stay with the process).
bool KnownCpuOnly() {
#if defined(__linux__) && !defined(__ANDROID__)
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0))
        return false;
    if (const char* sw = std::getenv("LIBGL_ALWAYS_SOFTWARE"); sw && *sw && std::strcmp(sw, "0"))
        return true;
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists("/dev/nvidia0", ec)) return false;
    for (const auto& e : fs::directory_iterator("/dev/dri", ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return false;
    }
    return true;
#else
    return false;
#endif
}
// Takes the page faults of every page of `size` bytes at `pixels` now, leaving what they hold.
void Populate(char* pixels, size_t size) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const uintptr_t page = 4096;
    const uintptr_t from = reinterpret_cast<uintptr_t>(pixels) & ~(page - 1);
    const uintptr_t to = reinterpret_cast<uintptr_t>(pixels) + size;
    if (madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) == 0) return;
#endif
    volatile char* p = pixels;
    for (size_t i = 0; i < size; i += 4096) p[i] = p[i];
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
    // Unless a renderer was asked for by name (SDL_RENDER_DRIVER), a GPU-less machine gets
    // the software renderer, writing its pixels to the window directly rather than through GL.
    const bool named = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (named || !KnownCpuOnly()) w->renderer_ = SDL_CreateRenderer(w->window_, -1, flags);
    if (w->renderer_ && !named && RasterisesOnCpu(w->renderer_)) {
        SDL_DestroyRenderer(w->renderer_);
        w->renderer_ = nullptr;
    }
    if (!w->renderer_ && !named) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->renderer_) return fail("no renderer");
    w->vsync_ = vsync;
    // The software renderer draws into memory the window system shows (shared with the X
    // server), fresh pages that the first frame would fault in one by one: some 2 ms at
    // 540x960. They are taken on a thread while the app builds its first scene.
    if (SDL_Surface* s =
            w->rendererName() == "software" ? SDL_GetWindowSurface(w->window_) : nullptr;
        s && s->pixels) {
        char* pixels = static_cast<char*>(s->pixels);
        const size_t size = static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h);
        w->pixels_ = std::thread([pixels, size] { Populate(pixels, size); });
    }
    return w;
}

SdlWindow::~SdlWindow() {
    AwaitPixels();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

void SdlWindow::AwaitPixels() {
    if (pixels_.joinable()) pixels_.join();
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
