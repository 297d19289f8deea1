#include "app/lib/RendererFactory.h"

#include "app/lib/App.h"
#include "app/lib/DeferredAudioBackend.h"
#include "content/ContentPack.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/audio/AudioSystem.h"
#include "platform/desktop/FontLocator.h"
#include "platform/desktop/OffscreenRenderer.h"
#include "platform/desktop/SdlMixerAudioBackend.h"
#include "platform/desktop/SdlRenderer.h"
#include "platform/desktop/VideoPlaybackDesktop.h"
#include "platform/video/VideoPlayer.h"

namespace {
std::shared_ptr<SdlWindow>& Slot() {
    static std::shared_ptr<SdlWindow> window;
    return window;
}
}  // namespace

void RendererFactory::UseWindow(std::shared_ptr<SdlWindow> window) {
    Slot() = std::move(window);
}

std::shared_ptr<SdlWindow> RendererFactory::window() {
    return Slot();
}

void RendererFactory::Attach(App& app) {
    Engine& engine = app.engine();
    const AppOptions& o = app.options();
    // Packaged clips are files of the content pack.
    VideoPlayer::SetContentDir(app.contentDir());
    // Every text the child sees is drawn in the pack's reader font, when it ships one.
    FontLocator::UsePackFont(app.content().ReaderFont());
    if (o.headless || !Slot()) {
        engine.SetRenderer(
            std::make_unique<OffscreenRenderer>(o.windowWidth, o.windowHeight, app.contentDir()));
        // Clips keep the back-end chosen for the run: by default they play in game time for
        // their probed length, without decoding.
        return;
    }
    engine.SetRenderer(std::make_unique<SdlRenderer>(Slot(), app.contentDir()));
    VideoPlayer::SetBackendFactory([] { return std::make_unique<VideoPlaybackDesktop>(); });
    engine.audio().SetBackend(std::make_unique<DeferredAudioBackend>(
        [](std::string* error) -> std::unique_ptr<IAudioBackend> {
            return SdlMixerAudioBackend::Open(error);
        }));
}
