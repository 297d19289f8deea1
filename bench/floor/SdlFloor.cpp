// The plain SDL2 program that draws what one frame of an app screen draws — the same pictures,
// plain and radially filled rects, texts and video textures, at the same places, with the same
// colour and alpha — into the same window with SDL's software renderer, and presents it, frame
// after frame. Textures and text are made once, as any program would; what is left per frame is
// the floor of this renderer. The draw list comes from the flow step benchDesktop.
//   glyphie_sdl_floor --draws FILE [--frames N] [--warmup N]
// Prints {"cpu_ms_per_frame": ..., ...} as one line of JSON.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ProcessStats.h"
#include "platform/desktop/DrawCommand.h"
#include "platform/desktop/DrawReplay.h"

namespace {

// One command of the list with the texture made for it at load.
struct Draw {
    DrawCommand command;
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // of the texture
};

class Floor {
  public:
    bool Load(const std::string& path, std::string* error);
    void Frame();
    SDL_Renderer* renderer = nullptr;
    SDL_Window* window = nullptr;
    int textures = 0, texts = 0, draws = 0;

  private:
    SDL_Texture* Picture(const std::string& path);
    SDL_Texture* TextTexture(const std::string& text, int px, int wrap, int align);
    SDL_Texture* VideoTexture(int w, int h);

    std::string content_, font_;
    std::map<std::string, SDL_Texture*> pictures_;
    std::map<int, TTF_Font*> fonts_;
    std::vector<Draw> list_;
};

SDL_Texture* Floor::Picture(const std::string& path) {
    if (auto it = pictures_.find(path); it != pictures_.end()) return it->second;
    const std::string full = path[0] == '/' ? path : content_ + "/" + path;
    SDL_Texture* tex = IMG_LoadTexture(renderer, full.c_str());
    if (tex) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        ++textures;
    }
    pictures_[path] = tex;
    return tex;
}

SDL_Texture* Floor::TextTexture(const std::string& text, int px, int wrap, int align) {
    TTF_Font*& font = fonts_[px];
    if (!font) font = TTF_OpenFont(font_.c_str(), px);
    if (!font) return nullptr;
    TTF_SetFontWrappedAlign(font, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                               : TTF_WRAPPED_ALIGN_CENTER);
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(
        font, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap));
    if (!s) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    if (tex) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        ++texts;
    }
    return tex;
}

SDL_Texture* Floor::VideoTexture(int w, int h) {
    // A video texture, as cleared before its first picture.
    SDL_Texture* tex =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (tex) {
        std::vector<Uint8> zero(static_cast<size_t>(w) * h * 4, 0);
        SDL_UpdateTexture(tex, nullptr, zero.data(), w * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        ++textures;
    }
    return tex;
}

bool Floor::Load(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::string picture, text;
    for (std::string line; std::getline(in, line);) {
        std::istringstream s(line);
        std::string kind;
        s >> kind;
        if (kind == "window") {
            int w, h;
            s >> w >> h;
            window = SDL_CreateWindow("Glyphie ABC", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
            renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
            if (!renderer) {
                *error = std::string("no window: ") + SDL_GetError();
                return false;
            }
            continue;
        }
        if (kind == "content") {
            std::getline(s >> std::ws, content_);
            continue;
        }
        if (kind == "font") {
            std::getline(s >> std::ws, font_);
            continue;
        }
        Draw d;
        if (!DrawCommandFormat::Read(line, &d.command, &picture, &text)) continue;
        if (!renderer) {
            *error = "the draw list names no window first";
            return false;
        }
        DrawCommand& c = d.command;
        switch (c.kind) {
            case DrawCommand::Kind::Clip:
                break;
            case DrawCommand::Kind::Picture:
                if (c.picture) d.texture = Picture(*c.picture);
                break;
            case DrawCommand::Kind::Raw:
                d.texture = VideoTexture(c.rawWidth, c.rawHeight);
                break;
            case DrawCommand::Kind::Text:
                d.texture = TextTexture(text, c.px, c.wrap, c.align);
                if (!d.texture) continue;
                break;
        }
        if (d.texture) SDL_QueryTexture(d.texture, nullptr, nullptr, &d.width, &d.height);
        c.picture = c.text = nullptr;  // the strings are the reader's, reused for the next line
        list_.push_back(d);
    }
    draws = static_cast<int>(list_.size());
    return true;
}

void Floor::Frame() {
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (const Draw& d : list_) {
        switch (d.command.kind) {
            case DrawCommand::Kind::Clip:
                DrawReplay::Clip(renderer, d.command);
                break;
            case DrawCommand::Kind::Picture:
                DrawReplay::Picture(renderer, d.command, d.texture);
                break;
            case DrawCommand::Kind::Raw:
                DrawReplay::Raw(renderer, d.command, d.texture);
                break;
            case DrawCommand::Kind::Text:
                DrawReplay::Text(renderer, d.command, d.texture, d.width, d.height);
                break;
        }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderPresent(renderer);
}

}  // namespace

int main(int argc, char** argv) {
    std::string draws;
    int frames = 300, warmup = 30;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--draws") == 0)
            draws = argv[i + 1];
        else if (std::strcmp(argv[i], "--frames") == 0)
            frames = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--warmup") == 0)
            warmup = std::max(0, std::atoi(argv[i + 1]));
    }
    if (draws.empty()) {
        std::fprintf(stderr, "usage: glyphie_sdl_floor --draws FILE [--frames N] [--warmup N]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "glyphie_sdl_floor: %s\n", SDL_GetError());
        return 1;
    }
    // The software renderer writes straight into the window, as the app's does where GL would
    // rasterise on the CPU (otherwise SDL would pass the window's pixels through a GL texture).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    Floor floor;
    std::string error;
    if (!floor.Load(draws, &error)) {
        std::fprintf(stderr, "glyphie_sdl_floor: %s\n", error.c_str());
        return 1;
    }
    for (int i = 0; i < warmup; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        floor.Frame();
    }
    const double cpu0 = ProcessStats::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double main0 = ProcessStats::CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (int i = 0; i < frames; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        floor.Frame();
    }
    const double cpu = ProcessStats::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    const double mainCpu = ProcessStats::CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - main0;
    std::printf(
        "{\"cpu_ms_per_frame\": %.4f, \"main_thread_ms_per_frame\": %.4f, \"frames\": %d, "
        "\"draws\": %d, \"textures\": %d, \"texts\": %d, \"rss_mb\": %.2f}\n",
        cpu * 1e3 / frames, mainCpu * 1e3 / frames, frames, floor.draws, floor.textures,
        floor.texts, ProcessStats::StatusKb("VmRSS") / 1024.0);
    SDL_DestroyRenderer(floor.renderer);
    SDL_DestroyWindow(floor.window);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}
