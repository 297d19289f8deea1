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
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/ProcessStats.h"

namespace {

constexpr float kPi = 3.14159265358979f;

enum class Kind { Clip, Picture, Raw, Text };

struct Draw {
    Kind kind;
    SDL_Texture* texture = nullptr;
    SDL_Rect clip{};
    SDL_FRect dst{};
    SDL_Color color{};
    int fillMethod = 0, fillOrigin = 0;  // 0 none, 1 horizontal, 2 vertical, 3 radial
    float amount = 1;
    bool preserveAspect = false;
    int flip = 0;
    float scaleX = 1, scaleY = 1;
    int align = 1;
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
    void DrawPicture(const Draw& d);
    void DrawRadial(SDL_Texture* tex, const SDL_FRect& dst, SDL_Color c, float amount, int origin);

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

bool Floor::Load(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    auto color = [](std::istringstream& s) {
        int r, g, b, a;
        s >> r >> g >> b >> a;
        return SDL_Color{static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b),
                         static_cast<Uint8>(a)};
    };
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
        } else if (kind == "content") {
            std::getline(s >> std::ws, content_);
        } else if (kind == "font") {
            std::getline(s >> std::ws, font_);
        } else if (!renderer) {
            *error = "the draw list names no window first";
            return false;
        } else if (kind == "clip") {
            Draw d{Kind::Clip};
            s >> d.clip.x >> d.clip.y >> d.clip.w >> d.clip.h;
            list_.push_back(d);
        } else if (kind == "pic") {
            Draw d{Kind::Picture};
            std::string pic;
            int aspect;
            s >> pic >> aspect >> d.fillMethod >> d.amount >> d.fillOrigin >> d.dst.x >> d.dst.y >>
                d.dst.w >> d.dst.h;
            d.color = color(s);
            int fx, fy;
            s >> fx >> fy;
            d.flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
            d.preserveAspect = aspect != 0;
            d.texture = pic == "-" ? nullptr : Picture(pic);
            list_.push_back(d);
        } else if (kind == "raw") {
            Draw d{Kind::Raw};
            int w, h;
            s >> w >> h >> d.dst.x >> d.dst.y >> d.dst.w >> d.dst.h;
            d.color = color(s);
            int fx, fy;
            s >> fx >> fy;
            d.flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
            // A video texture, as cleared before its first picture.
            d.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                          SDL_TEXTUREACCESS_STREAMING, w, h);
            if (d.texture) {
                std::vector<Uint8> zero(static_cast<size_t>(w) * h * 4, 0);
                SDL_UpdateTexture(d.texture, nullptr, zero.data(), w * 4);
                SDL_SetTextureBlendMode(d.texture, SDL_BLENDMODE_BLEND);
                ++textures;
            }
            list_.push_back(d);
        } else if (kind == "text") {
            Draw d{Kind::Text};
            int px, wrap;
            s >> px >> wrap >> d.align >> d.scaleX >> d.scaleY >> d.dst.x >> d.dst.y >> d.dst.w >>
                d.dst.h;
            d.color = color(s);
            std::string raw, text;
            std::getline(s >> std::ws, raw);
            for (size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '\\' && i + 1 < raw.size()) {
                    text += raw[i + 1] == 'n' ? '\n' : raw[i + 1];
                    ++i;
                } else {
                    text += raw[i];
                }
            }
            d.texture = TextTexture(text, px, wrap, d.align);
            if (d.texture) list_.push_back(d);
        }
    }
    draws = static_cast<int>(list_.size());
    return true;
}

void Floor::DrawRadial(SDL_Texture* tex, const SDL_FRect& dst, SDL_Color col, float amount,
                       int origin) {
    const float hw = dst.w / 2, hh = dst.h / 2;
    const float cx = dst.x + hw, cy = dst.y + hh;
    const float starts[4] = {-90.f, 0.f, 90.f, 180.f};
    const float start = starts[std::clamp(origin, 0, 3)];
    const float sweep = amount * 360.f;
    const float corner = std::atan2(hh, hw) * 180.f / kPi;
    float steps[6] = {0.f};
    int n = 1;
    for (float k : {corner, 180.f - corner, 180.f + corner, 360.f - corner}) {
        const float d = std::fmod(start - k + 720.f, 360.f);
        if (d > 0 && d < sweep) steps[n++] = d;
    }
    for (int i = 1; i < n; ++i)  // at most five: an insertion sort
        for (int j = i; j > 0 && steps[j - 1] > steps[j]; --j) std::swap(steps[j - 1], steps[j]);
    steps[n++] = sweep;
    SDL_Vertex verts[7];
    int idx[15];
    verts[0] = {{cx, cy}, col, {0.5f, 0.5f}};
    for (int i = 0; i < n; ++i) {
        const float th = (start - steps[i]) * kPi / 180.f;
        const float dx = std::cos(th), dy = std::sin(th);
        const float t = std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e9f,
                                 std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e9f);
        const float x = cx + dx * t, y = cy - dy * t;
        verts[i + 1] = {{x, y}, col, {(x - dst.x) / dst.w, (y - dst.y) / dst.h}};
    }
    int k = 0;
    for (int i = 1; i < n; ++i) {
        idx[k++] = 0;
        idx[k++] = i;
        idx[k++] = i + 1;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    if (tex) {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    SDL_RenderGeometry(renderer, tex, verts, n + 1, idx, k);
}

void Floor::DrawPicture(const Draw& d) {
    SDL_FRect dst = d.dst;
    SDL_Rect src{0, 0, 0, 0};
    if (d.texture) {
        SDL_QueryTexture(d.texture, nullptr, nullptr, &src.w, &src.h);
        if (d.preserveAspect && src.w > 0 && src.h > 0) {
            const float s = std::min(dst.w / src.w, dst.h / src.h);
            const float w = src.w * s, h = src.h * s;
            dst = {dst.x + (dst.w - w) / 2, dst.y + (dst.h - h) / 2, w, h};
        }
    }
    const float a = d.amount;
    if (d.fillMethod == 1) {
        const float cut = dst.w * (1 - a);
        if (d.fillOrigin == 1) dst.x += cut;
        dst.w -= cut;
        const int srcCut = static_cast<int>(std::lround(src.w * (1 - a)));
        if (d.fillOrigin == 1) src.x += srcCut;
        src.w -= srcCut;
    } else if (d.fillMethod == 2) {
        const float cut = dst.h * (1 - a);
        if (d.fillOrigin != 1) dst.y += cut;
        dst.h -= cut;
        const int srcCut = static_cast<int>(std::lround(src.h * (1 - a)));
        if (d.fillOrigin != 1) src.y += srcCut;
        src.h -= srcCut;
    } else if (d.fillMethod == 3) {
        DrawRadial(d.texture, dst, d.color, a, d.fillOrigin);
        return;
    }
    if (!d.texture) {
        SDL_SetRenderDrawBlendMode(renderer,
                                   d.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, d.color.r, d.color.g, d.color.b, d.color.a);
        SDL_RenderFillRectF(renderer, &dst);
        return;
    }
    SDL_SetTextureColorMod(d.texture, d.color.r, d.color.g, d.color.b);
    SDL_SetTextureAlphaMod(d.texture, d.color.a);
    SDL_RenderCopyExF(renderer, d.texture, &src, &dst, 0, nullptr,
                      static_cast<SDL_RendererFlip>(d.flip));
}

void Floor::Frame() {
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (const Draw& d : list_) {
        switch (d.kind) {
            case Kind::Clip:
                SDL_RenderSetClipRect(renderer, &d.clip);
                break;
            case Kind::Picture:
                DrawPicture(d);
                break;
            case Kind::Raw:
                SDL_SetTextureColorMod(d.texture, d.color.r, d.color.g, d.color.b);
                SDL_SetTextureAlphaMod(d.texture, d.color.a);
                SDL_RenderCopyExF(renderer, d.texture, nullptr, &d.dst, 0, nullptr,
                                  static_cast<SDL_RendererFlip>(d.flip));
                break;
            case Kind::Text: {
                int tw = 0, th = 0;
                SDL_QueryTexture(d.texture, nullptr, nullptr, &tw, &th);
                const float w = tw * d.scaleX, h = th * d.scaleY;
                float x = d.dst.x + (d.dst.w - w) / 2;
                if (d.align == 0) x = d.dst.x;
                if (d.align == 2) x = d.dst.x + d.dst.w - w;
                const SDL_FRect dst{x, d.dst.y + (d.dst.h - h) / 2, w, h};
                SDL_SetTextureColorMod(d.texture, d.color.r, d.color.g, d.color.b);
                SDL_SetTextureAlphaMod(d.texture, d.color.a);
                SDL_RenderCopyF(renderer, d.texture, nullptr, &dst);
                break;
            }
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
