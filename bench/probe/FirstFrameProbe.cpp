// Preloaded into a program (LD_PRELOAD) to note when its first frame reaches the screen: the
// first SDL_RenderPresent writes the monotonic clock in nanoseconds to the file named by
// GLYPHIE_FIRST_FRAME_FILE, and with GLYPHIE_FIRST_FRAME_EXIT=1 the program ends right there.
// The same probe times the app and the plain SDL2 program, so both are measured alike.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

struct SDL_Renderer;

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static bool noted = false;
    if (real) real(renderer);
    if (noted) return;
    noted = true;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const long long ns = static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
    if (const char* path = std::getenv("GLYPHIE_FIRST_FRAME_FILE")) {
        const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            char text[32];
            const int n = std::snprintf(text, sizeof text, "%lld\n", ns);
            if (n > 0 && write(fd, text, static_cast<size_t>(n)) < 0) {
            }
            close(fd);
        }
    }
    if (const char* exit = std::getenv("GLYPHIE_FIRST_FRAME_EXIT");
        exit && std::strcmp(exit, "1") == 0)
        _exit(0);
}
