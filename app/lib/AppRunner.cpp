#include "app/lib/AppRunner.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/lib/App.h"
#include "app/lib/RendererFactory.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/IRenderer.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/desktop/PictureReadAhead.h"
#include "platform/desktop/SdlEventPump.h"
#include "platform/desktop/SdlWindow.h"
#include "platform/desktop/TextReadAhead.h"

namespace {
using Clock = std::chrono::steady_clock;

// A long stall (a debugger, a dragged window) must not become one giant game step.
constexpr double kMaxFrameSeconds = 1.0 / 3.0;

bool SaveScreenshot(Engine& engine, const std::string& path) {
    IRenderer* r = engine.renderer();
    std::string err;
    if (!r) {
        std::fprintf(stderr, "glyphie: screenshot skipped: no renderer\n");
        return true;
    }
    if (!r->Screenshot(path, &err)) {
        std::fprintf(stderr, "glyphie: screenshot failed: %s\n", err.c_str());
        return false;
    }
    Log::Info("Screenshot saved: " + path);
    return true;
}

// The app takes no typed text (keys are read as keys), so Xlib's compose table, which SDL's
// video start parses from the locale's Compose file (some fifty million instructions, a good
// part of a plain SDL window's start-up), is left unread: an empty file is named while the
// window opens, unless the user named one; children started later do not inherit it. The
// content pack is read meanwhile on a thread of its own, which is done before the name goes;
// the first scene's pictures are read on another, and SDL_ttf with its font libraries is loaded
// on a third, which also draws the texts the last run's first frame drew.
std::shared_ptr<SdlWindow> OpenWindow(App& app, const AppOptions& o, std::string* error) {
#if defined(__linux__) && !defined(__ANDROID__)
    const bool named = std::getenv("XCOMPOSEFILE") != nullptr;
    if (!named) setenv("XCOMPOSEFILE", "/dev/null", 1);
#endif
    // SDL's event start loads libdbus. Done before the fonts thread loads SDL_ttf, that load
    // does not wait on the loader lock for the whole of SDL_ttf's (2-3 ms of the first frame).
    // SDL_Quit lets go of it with the rest; a failure shows when the window opens.
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    app.LoadContentAhead();
    PictureReadAhead::Start(app.FirstScenePictureFiles());
    TextReadAhead::Start(app.FirstFrameTextsFile());
    auto window = SdlWindow::Open("Glyphie ABC", o.windowWidth, o.windowHeight, true, error);
    app.AwaitContentAhead();
#if defined(__linux__) && !defined(__ANDROID__)
    if (!named) unsetenv("XCOMPOSEFILE");
#endif
    return window;
}

int RunDesktop(const AppOptions& o) {
    std::string error;
    auto app = std::make_unique<App>(o);
    if (!app->HoldDataFolder(&error)) {
        std::fprintf(stderr, "glyphie: %s\n", error.c_str());
        return 1;
    }
    auto window = OpenWindow(*app, o, &error);
    if (!window) {
        std::fprintf(stderr,
                     "glyphie: cannot open a window (%s); use --headless, or run under xvfb-run\n",
                     error.c_str());
        return 1;
    }
    RendererFactory::UseWindow(window);
    int rc = 0;
    {
        if (!app->Start(&error)) {
            std::fprintf(stderr, "glyphie: %s\n", error.c_str());
            app.reset();
            RendererFactory::UseWindow(nullptr);
            return 1;
        }
        Engine& engine = app->engine();
        SdlEventPump pump(window);
        pump.followFocus = o.frames < 0;
        int shots = 0;
        pump.onScreenshotKey = [&] {
            SaveScreenshot(engine, engine.files().PathOf("screenshots/glyphie-" +
                                                         std::to_string(++shots) + ".png"));
        };
        int frames = 0;
        auto last = Clock::now();
        while (o.frames < 0 || frames < o.frames) {
            const auto frameStart = Clock::now();
            // The window system's first events (the window mapped, exposed, focused) take it
            // several round trips to describe; the first frame is shown before they are read.
            if (frames > 0 && !pump.Pump(engine)) break;
            window->SetVSync(engine.vSyncCount > 0);
            if (engine.IsPaused()) {
                // In the background no frames run; the window is only kept drawn.
                if (IRenderer* r = engine.renderer()) r->Render(engine);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                last = Clock::now();
                continue;
            }
            const double dt = std::clamp(std::chrono::duration<double>(frameStart - last).count(),
                                         0.0, kMaxFrameSeconds);
            last = frameStart;
            engine.Step(dt);
            // The first frame took what it drew; the rest are read when first drawn.
            if (frames == 0) {
                PictureReadAhead::Clear();
                TextReadAhead::Finish();
            }
            ++frames;
            if (engine.QuitRequested()) break;
            // Vertical sync may already wait; the target rate is a cap either way.
            if (engine.targetFrameRate > 0)
                std::this_thread::sleep_until(
                    frameStart + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(1.0 / engine.targetFrameRate)));
        }
        if (!o.screenshot.empty() && !SaveScreenshot(engine, o.screenshot)) rc = 1;
        TextReadAhead::Finish();  // when no frame ran
        TextReadAhead::AwaitWritten();
        app->Quit();  // quit hooks, store flushed, the data folder let go
    }
    app.reset();
    RendererFactory::UseWindow(nullptr);
    window.reset();
    SDL_Quit();  // also lets go of the session bus connection SDL made
    return rc;
}
}  // namespace

int AppRunner::Run(const AppOptions& options) {
    if (options.headless) return RunHeadless(options);
    return RunDesktop(options);
}

int AppRunner::RunHeadless(const AppOptions& options) {
    AppOptions o = options;
    o.headless = true;
    App app(o);
    std::string error;
    if (!app.Start(&error)) {
        std::fprintf(stderr, "glyphie: %s\n", error.c_str());
        return 1;
    }
    int frames = o.frames >= 0 ? o.frames : 600;
    app.RunFrames(frames);
    if (!o.screenshot.empty() && !SaveScreenshot(app.engine(), o.screenshot)) return 1;
    Scene* s = app.engine().activeScene();
    std::printf("ran %d frames headless; scene %s\n", frames, s ? s->name().c_str() : "(none)");
    app.Quit();
    return 0;
}
