#include "platform/desktop/MixerLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace {

std::once_flag gOnce;
MixerLibrary gLibrary;
const MixerLibrary* gLoaded = nullptr;
std::string gWhy;

template <typename F>
bool Bind(void* handle, const char* name, F* slot) {
    void* symbol = ::dlsym(handle, name);
    if (!symbol) gWhy = std::string("SDL_mixer has no ") + name;
    *slot = reinterpret_cast<F>(symbol);
    return symbol != nullptr;
}

void Open() {
    // Never closed: the audio thread may run its callbacks until the process ends.
    void* h = ::dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* why = ::dlerror();
        gWhy = std::string("SDL_mixer cannot be loaded: ") + (why ? why : "libSDL2_mixer");
        return;
    }
    MixerLibrary& m = gLibrary;
    const bool ok =
        Bind(h, "Mix_Init", &m.Init) && Bind(h, "Mix_Quit", &m.Quit) &&
        Bind(h, "Mix_OpenAudioDevice", &m.OpenAudioDevice) &&
        Bind(h, "Mix_CloseAudio", &m.CloseAudio) && Bind(h, "Mix_QuerySpec", &m.QuerySpec) &&
        Bind(h, "Mix_AllocateChannels", &m.AllocateChannels) &&
        Bind(h, "Mix_LoadWAV_RW", &m.LoadWAV_RW) &&
        Bind(h, "Mix_QuickLoad_RAW", &m.QuickLoad_RAW) && Bind(h, "Mix_FreeChunk", &m.FreeChunk) &&
        Bind(h, "Mix_PlayChannelTimed", &m.PlayChannelTimed) &&
        Bind(h, "Mix_HaltChannel", &m.HaltChannel) &&
        Bind(h, "Mix_ExpireChannel", &m.ExpireChannel) && Bind(h, "Mix_Playing", &m.Playing) &&
        Bind(h, "Mix_Pause", &m.Pause) && Bind(h, "Mix_Resume", &m.Resume) &&
        Bind(h, "Mix_Volume", &m.Volume) && Bind(h, "Mix_RegisterEffect", &m.RegisterEffect);
    if (ok) gLoaded = &gLibrary;
}

}  // namespace

const MixerLibrary* MixerLibrary::Load(std::string* error) {
    std::call_once(gOnce, Open);
    if (!gLoaded && error) *error = gWhy;
    return gLoaded;
}
