/*
 * Fills a table of SDL_mixer function pointers from the shared library at run time, so that
 * callers reach the mixer through the struct Load returns instead of linking to it.
 */
#include "platform/desktop/MixerLibrary.h"

#include "platform/SharedLibrary.h"

const MixerLibrary* MixerLibrary::Load(std::string* error) {
    // Never closed: the audio thread may run its callbacks until the process ends.
    return SharedLibrary::LoadOnce<MixerLibrary>(
        "libSDL2_mixer-2.0.so.0", "SDL_mixer",
        [](SharedLibrary& lib, MixerLibrary& m) {
            // True only if every symbol binds, so one missing function rejects the whole table.
            // The fields have no initial values: a call added to the struct needs its Bind here
            // too, or its pointer is never set.
            return lib.Bind("Mix_Init", &m.Init) && lib.Bind("Mix_Quit", &m.Quit) &&
                   lib.Bind("Mix_OpenAudioDevice", &m.OpenAudioDevice) &&
                   lib.Bind("Mix_CloseAudio", &m.CloseAudio) &&
                   lib.Bind("Mix_QuerySpec", &m.QuerySpec) &&
                   lib.Bind("Mix_AllocateChannels", &m.AllocateChannels) &&
                   lib.Bind("Mix_LoadWAV_RW", &m.LoadWAV_RW) &&
                   lib.Bind("Mix_QuickLoad_RAW", &m.QuickLoad_RAW) &&
                   lib.Bind("Mix_FreeChunk", &m.FreeChunk) &&
                   lib.Bind("Mix_PlayChannelTimed", &m.PlayChannelTimed) &&
                   lib.Bind("Mix_HaltChannel", &m.HaltChannel) &&
                   lib.Bind("Mix_ExpireChannel", &m.ExpireChannel) &&
                   lib.Bind("Mix_Playing", &m.Playing) && lib.Bind("Mix_Pause", &m.Pause) &&
                   lib.Bind("Mix_Resume", &m.Resume) && lib.Bind("Mix_Volume", &m.Volume) &&
                   lib.Bind("Mix_RegisterEffect", &m.RegisterEffect);
        },
        error);
}
