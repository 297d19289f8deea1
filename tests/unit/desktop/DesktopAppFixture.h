#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/lib/App.h"
#include "app/lib/AppOptions.h"
#include "app/lib/RendererFactory.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/IRenderer.h"
#include "platform/Log.h"
#include "platform/desktop/ReferenceViewport.h"
#include "platform/desktop/SdlEventPump.h"
#include "platform/desktop/SdlWindow.h"
#include "platform/video/VideoPlayer.h"
#include "testkit/TestKit.h"
#include "unit/util/TempDir.h"

struct Rgb {
    int r = 0, g = 0, b = 0;
    static Rgb Of(uint32_t hex) {
        return {static_cast<int>(hex >> 16 & 0xff), static_cast<int>(hex >> 8 & 0xff),
                static_cast<int>(hex & 0xff)};
    }
    bool Near(Rgb o, int tolerance = 8) const {
        return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance &&
               std::abs(b - o.b) <= tolerance;
    }
};
inline std::ostream& operator<<(std::ostream& os, Rgb c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return os << buf;
}

// A saved PNG, read back; positions in the 1080x1920 reference space (y up) go through the
// same fit and letterbox as the renderer's.
class Screenshot {
  public:
    explicit Screenshot(const std::string& path) {
        if (SDL_Surface* s = IMG_Load(path.c_str())) {
            surface_ = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(s);
        }
        if (surface_) vp_ = ReferenceViewport::Fit(surface_->w, surface_->h);
    }
    ~Screenshot() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;

    bool ok() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    const ReferenceViewport& viewport() const { return vp_; }

    Rgb Pixel(int x, int y) const {
        const auto* p = static_cast<const uint8_t*>(surface_->pixels) +
                        static_cast<size_t>(y) * surface_->pitch + static_cast<size_t>(x) * 4;
        return {p[0], p[1], p[2]};
    }
    Rgb At(float refX, float refY) const {
        return Pixel(static_cast<int>(vp_.PixelX(refX)), static_cast<int>(vp_.PixelY(refY)));
    }
    // Pixels close to `colour` in a rect of the reference space (centre and size).
    int CountNear(float cx, float cy, float w, float h, Rgb colour, int tolerance = 40) const {
        int n = 0;
        const int x0 = static_cast<int>(vp_.PixelX(cx - w / 2)),
                  x1 = static_cast<int>(vp_.PixelX(cx + w / 2));
        const int y0 = static_cast<int>(vp_.PixelY(cy + h / 2)),
                  y1 = static_cast<int>(vp_.PixelY(cy - h / 2));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += Pixel(x, y).Near(colour, tolerance);
        return n;
    }

  private:
    SDL_Surface* surface_ = nullptr;
    ReferenceViewport vp_;
};

// SDL loads the window system's libraries and the graphics driver (Mesa's, under Xvfb) when
// a window opens and unloads them when video shuts down; what they still pointed to then looks
// leaked to LeakSanitizer, from a library it can no longer name. Kept mapped until the process
// ends, their memory stays reachable.
inline void KeepLoadedLibrariesLoaded() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const auto at = line.find('/');
        if (at == std::string::npos || line.find(".so") == std::string::npos) continue;
        const std::string path = line.substr(at);
        if (void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(h);
    }
}

// Focus and minimise events the window system sends on its own (other tests' windows come and
// go on the same display) are dropped; the ones a test pushes carry this mark in data2.
constexpr Sint32 kPushedByTest = 0x676c7970;
inline int DropWindowSystemFocusEvents(void*, SDL_Event* e) {
    if (e->type != SDL_WINDOWEVENT || e->window.data2 == kPushedByTest) return 1;
    switch (e->window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            return 0;
        default:
            return 1;
    }
}

// The app in a real SDL window, driven frame by frame: SDL events go through the desktop
// event pump exactly as in the app's own loop. Skips the test when there is no display.
class DesktopAppTest : public ::testing::Test {
  public:
    static constexpr double kFrame = 1.0 / 60.0;

    // Opens a w x h window; the test is skipped (check IsSkipped()) when SDL cannot.
    void OpenWindow(int w, int h) {
        TestKit::Install();  // the development scene the tests draw
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The test display is an X server; SDL need not try others first.
        if (std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "x11", 0);
        Log::SetStderr(false);
        std::string error;
        window = SdlWindow::Open("Glyphie ABC (test)", w, h, false, &error);
        if (!window) GTEST_SKIP() << "no display: " << error;
        KeepLoadedLibrariesLoaded();
        SDL_SetEventFilter(DropWindowSystemFocusEvents, nullptr);
    }

    // Opens the window and starts the app in `scene` drawing into it.
    void Launch(int w, int h, const std::string& scene = "Placeholder") {
        OpenWindow(w, h);
        if (!window) return;
        RendererFactory::UseWindow(window);
        app = std::make_unique<App>(Options(w, h, scene));
        std::string error;
        ASSERT_TRUE(app->Start(&error)) << error;
        pump = std::make_unique<SdlEventPump>(window);
        logStart = Log::MemorySize();
        Frames(2);
    }

    AppOptions Options(int w, int h, const std::string& scene) const {
        AppOptions o;
        o.headless = false;
        o.scene = scene;
        o.dataDir = data.Path();
        o.content = GLYPHIE_SOURCE_DIR "/assets";
        o.seed = 1;
        o.windowWidth = w;
        o.windowHeight = h;
        return o;
    }

    void TearDown() override {
        pump.reset();
        app.reset();
        RendererFactory::UseWindow(nullptr);
        VideoPlayer::SetBackendFactory({});
        VideoPlayer::SetContentDir("");
        window.reset();
        SDL_SetEventFilter(nullptr, nullptr);
        SDL_Quit();
        Log::SetStderr(true);
    }

    Engine& engine() { return app->engine(); }

    // One frame as the app's loop runs it: pending SDL events, then the engine's step (which
    // renders and presents); in the background only a redraw. False once the app should quit.
    bool Frame() {
        if (!pump->Pump(engine())) return false;
        if (engine().IsPaused())
            engine().renderer()->Render(engine());
        else
            engine().Step(kFrame);
        return true;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    std::string SaveScreenshot(const std::string& name) {
        const std::string path = shots / name;
        std::string error;
        EXPECT_TRUE(engine().renderer()->Screenshot(path, &error)) << error;
        return path;
    }

    GameObject* Find(const std::string& name) {
        GameObject* found = nullptr;
        engine().ForEachRoot([&](GameObject* root) {
            if (!found) found = root->name() == name ? root : root->Find(name);
        });
        return found;
    }

    bool Logged(const std::string& text) const { return Log::Contains(text, logStart); }

    TempDir data, shots;
    std::shared_ptr<SdlWindow> window;
    std::unique_ptr<App> app;
    std::unique_ptr<SdlEventPump> pump;
    size_t logStart = 0;
};
