#include "app/lib/AppRunner.h"

#include <cstdio>

#include "app/lib/App.h"
#include "platform/Engine.h"
#include "platform/IRenderer.h"
#include "platform/Log.h"

int AppRunner::Run(const AppOptions& options) {
    if (!options.headless) {
        std::fprintf(stderr, "glyphie: this build has no desktop window yet; running headless\n");
    }
    return RunHeadless(options);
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
    if (!o.screenshot.empty()) {
        IRenderer* r = app.engine().renderer();
        std::string err;
        if (!r) {
            std::fprintf(stderr, "glyphie: screenshot skipped: no renderer\n");
        } else if (!r->Screenshot(o.screenshot, &err)) {
            std::fprintf(stderr, "glyphie: screenshot failed: %s\n", err.c_str());
            return 1;
        }
    }
    Scene* s = app.engine().activeScene();
    std::printf("ran %d frames headless; scene %s\n", frames, s ? s->name().c_str() : "(none)");
    app.Quit();
    return 0;
}
