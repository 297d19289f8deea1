#pragma once

#include <SDL_mixer.h>

#include <string>

// The SDL_mixer calls of SdlMixerAudioBackend, opened with dlopen when the sound device is
// opened: SDL_mixer and the twenty-odd libraries of its formats (FluidSynth, JACK, FLAC, ...)
// are not loaded at start-up.
struct MixerLibrary {
    int (*Init)(int flags);
    void (*Quit)();
    int (*OpenAudioDevice)(int frequency, Uint16 format, int channels, int chunksize,
                           const char* device, int allowedChanges);
    void (*CloseAudio)();
    int (*QuerySpec)(int* frequency, Uint16* format, int* channels);
    int (*AllocateChannels)(int numchans);
    Mix_Chunk* (*LoadWAV_RW)(SDL_RWops* src, int freesrc);
    Mix_Chunk* (*QuickLoad_RAW)(Uint8* mem, Uint32 len);
    void (*FreeChunk)(Mix_Chunk* chunk);
    int (*PlayChannelTimed)(int channel, Mix_Chunk* chunk, int loops, int ticks);
    int (*HaltChannel)(int channel);
    int (*ExpireChannel)(int channel, int ticks);
    int (*Playing)(int channel);
    void (*Pause)(int channel);
    void (*Resume)(int channel);
    int (*Volume)(int channel, int volume);
    int (*RegisterEffect)(int chan, Mix_EffectFunc_t f, Mix_EffectDone_t d, void* arg);

    // Opens SDL_mixer once (thread-safe); nullptr with *error saying why it cannot be used.
    static const MixerLibrary* Load(std::string* error = nullptr);
};
