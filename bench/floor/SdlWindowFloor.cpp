// The plain SDL2 program that opens the app's window (540x960, resizable, high-density aware)
// with SDL's software renderer and presents one cleared frame: the floor for the app's
// start-up (timed by the first-frame probe) and its resident memory after that frame. With
// --wait it then sleeps in SDL_WaitEvent for that long, drawing only when a press turns its
// colour over: the floor of a still screen's CPU and of a tap's way to the screen.
//   glyphie_sdl_window [--window WxH] [--hold SECONDS] [--wait SECONDS]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/ProcessStats.h"

int main(int argc, char** argv) {
    int width = 540, height = 960;
    double hold = 0, wait = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--window") == 0)
            std::sscanf(argv[i + 1], "%dx%d", &width, &height);
        else if (std::strcmp(argv[i], "--hold") == 0)
            hold = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--wait") == 0)
            wait = std::atof(argv[i + 1]);
    }
    // Like the app, which takes no typed text, it leaves Xlib's compose table unread, so the
    // start-up row compares the same work.
    if (!std::getenv("XCOMPOSEFILE")) setenv("XCOMPOSEFILE", "/dev/null", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "glyphie_sdl_window: %s\n", SDL_GetError());
        return 1;
    }
    // The software renderer writes straight into the window, as the app's does where GL would
    // rasterise on the CPU (otherwise SDL would pass the window's pixels through a GL texture).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window =
        SDL_CreateWindow("Glyphie ABC", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "glyphie_sdl_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    const Uint64 until = SDL_GetTicks64() + static_cast<Uint64>(hold * 1000);
    while (SDL_GetTicks64() < until) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        SDL_Delay(16);
    }
    const Uint64 waitUntil = SDL_GetTicks64() + static_cast<Uint64>(wait * 1000);
    for (Uint8 shade = 0; SDL_GetTicks64() < waitUntil;) {
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, static_cast<int>(waitUntil - SDL_GetTicks64()))) continue;
        if (e.type == SDL_QUIT) break;
        if (e.type != SDL_MOUSEBUTTONDOWN) continue;
        shade = static_cast<Uint8>(255 - shade);
        SDL_SetRenderDrawColor(renderer, shade, shade, shade, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
    std::printf("{\"rss_mb\": %.2f, \"hwm_mb\": %.2f}\n", ProcessStats::StatusKb("VmRSS") / 1024.0,
                ProcessStats::StatusKb("VmHWM") / 1024.0);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
