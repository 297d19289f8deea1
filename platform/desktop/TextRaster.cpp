#include "platform/desktop/TextRaster.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/Log.h"
#include "platform/desktop/FontLocator.h"
#include "platform/desktop/TtfLibrary.h"

namespace {
// The code points of UTF-8 text with the byte range of each; a malformed byte stands alone.
struct CodePoint {
    Uint32 ch;
    size_t begin, end;
};

std::vector<CodePoint> Decode(const std::string& s) {
    std::vector<CodePoint> out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const size_t n = b < 0x80         ? 1
                         : (b >> 5) == 6  ? 2
                         : (b >> 4) == 14 ? 3
                         : (b >> 3) == 30 ? 4
                                          : 1;
        Uint32 ch = n == 1 ? b : b & (0x7F >> n);
        size_t k = 1;
        for (; k < n && i + k < s.size(); ++k)
            ch = (ch << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back({ch, i, i + k});
        i += k;
    }
    return out;
}

// Labels are drawn large (tens of pixels), where a hinted glyph looks the same as the outline
// itself; running each glyph's hinting program was most of the cost of a screen's first texts.
void Unhinted(const TtfLibrary& ttf, TTF_Font* font) {
    ttf.SetFontHinting(font, TTF_HINTING_NONE);
}

// `align` as TextCache takes it: 0 left, 1 centre, 2 right.
int WrappedAlign(int align) {
    return align == 0   ? TTF_WRAPPED_ALIGN_LEFT
           : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                        : TTF_WRAPPED_ALIGN_CENTER;
}
}  // namespace

TextRaster::TextRaster(std::string fontPath) : asked_(fontPath), fontPath_(std::move(fontPath)) {
    std::string why;
    ttf_ = TtfLibrary::Load(&why);
    if (ttf_ && ttf_->Init() != 0) {
        why = TTF_GetError();
        ttf_ = nullptr;
    }
    if (!ttf_) {
        Log::Error("SDL_ttf couldn't start: " + why);
        fontPath_.clear();
    }
    if (fontPath_.empty()) Log::Warning("No font found: text labels are not drawn");
    if (ttf_) fallbackPath_ = FontLocator::SystemFont("");
    if (fallbackPath_ == fontPath_) fallbackPath_.clear();
}

TextRaster::~TextRaster() {
    if (!ttf_) return;
    for (auto& [size, f] : fonts_) ttf_->CloseFont(f);
    for (auto& [size, f] : fallbacks_) ttf_->CloseFont(f);
    ttf_->Quit();
}

TTF_Font* TextRaster::OfSize(std::string& path, std::map<int, TTF_Font*>& open, int pixelSize) {
    if (path.empty()) return nullptr;
    if (auto it = open.find(pixelSize); it != open.end()) return it->second;
    TTF_Font* f = ttf_->OpenFont(path.c_str(), pixelSize);
    if (!f) {
        // Not asked again: the file will not open at another size either.
        Log::Error("Font \"" + path + "\" couldn't be opened: " + TTF_GetError());
        path.clear();
        return nullptr;
    }
    Unhinted(*ttf_, f);
    open[pixelSize] = f;
    return f;
}

TTF_Font* TextRaster::FontOfSize(int pixelSize) {
    return OfSize(fontPath_, fonts_, pixelSize);
}

TTF_Font* TextRaster::FallbackOfSize(int pixelSize) {
    return OfSize(fallbackPath_, fallbacks_, pixelSize);
}

SDL_Surface* TextRaster::RenderMixed(const std::string& text, int pixelSize, int wrapWidth) {
    TTF_Font* font = FontOfSize(pixelSize);
    if (!font || fallbackPath_.empty()) return nullptr;
    // Runs of code points that the same font draws; newlines and spaces go with either.
    struct Run {
        bool fallback;
        std::string text;
    };
    std::vector<Run> runs;
    bool any = false;
    for (const CodePoint& cp : Decode(text)) {
        if (cp.ch == '\n') return nullptr;
        const bool neutral = cp.ch == ' ';
        bool fallback = !neutral && !ttf_->GlyphIsProvided32(font, cp.ch);
        if (neutral && !runs.empty()) fallback = runs.back().fallback;
        any = any || fallback;
        if (runs.empty() || runs.back().fallback != fallback) runs.push_back({fallback, ""});
        runs.back().text += text.substr(cp.begin, cp.end - cp.begin);
    }
    if (!any) return nullptr;
    TTF_Font* other = FallbackOfSize(pixelSize);
    if (!other) return nullptr;
    int width = 0, ascent = 0, descent = 0;
    for (const Run& r : runs) {
        int w = 0, h = 0;
        TTF_Font* f = r.fallback ? other : font;
        ttf_->SizeUTF8(f, r.text.c_str(), &w, &h);
        width += w;
        ascent = std::max(ascent, ttf_->FontAscent(f));
        descent = std::max(descent, -ttf_->FontDescent(f));
    }
    // A line too long for its box wraps: drawn wholly in the font that has every glyph.
    if (wrapWidth > 0 && width > wrapWidth) return nullptr;
    SDL_Surface* line = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), ascent + descent, 32,
                                                       SDL_PIXELFORMAT_ARGB8888);
    if (!line) return nullptr;
    SDL_FillRect(line, nullptr, 0);
    const SDL_Color white{255, 255, 255, 255};
    int x = 0;
    for (const Run& r : runs) {
        TTF_Font* f = r.fallback ? other : font;
        SDL_Surface* part = ttf_->RenderUTF8_Blended(f, r.text.c_str(), white);
        if (!part) continue;
        // Runs share the baseline and do not overlap: copied as they are, alpha and all.
        SDL_SetSurfaceBlendMode(part, SDL_BLENDMODE_NONE);
        SDL_Rect at{x, ascent - ttf_->FontAscent(f), part->w, part->h};
        SDL_BlitSurface(part, nullptr, line, &at);
        x += part->w;
        SDL_FreeSurface(part);
    }
    return line;
}

SDL_Surface* TextRaster::Render(const std::string& text, int pixelSize, int wrapWidth, int align) {
    if (text.empty() || pixelSize <= 0 || fontPath_.empty()) return nullptr;
    TTF_Font* font = FontOfSize(pixelSize);
    if (!font) return nullptr;
    ttf_->SetFontWrappedAlign(font, WrappedAlign(align));
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = RenderMixed(text, pixelSize, wrapWidth);
    if (!s) {
        // A wrapped text with a symbol the font lacks is drawn wholly in the system font.
        // The system font is opened only for a text that needs it: opening a face parses its
        // tables, a good part of the cost of a screen's first texts.
        TTF_Font* whole = font;
        const std::vector<CodePoint> points = Decode(text);
        const bool lacking = std::any_of(points.begin(), points.end(), [&](const CodePoint& cp) {
            return cp.ch != '\n' && cp.ch != ' ' && !ttf_->GlyphIsProvided32(font, cp.ch);
        });
        if (TTF_Font* other =
                lacking && !fallbackPath_.empty() ? FallbackOfSize(pixelSize) : nullptr) {
            ttf_->SetFontWrappedAlign(other, WrappedAlign(align));
            whole = other;
        }
        s = ttf_->RenderUTF8_Blended_Wrapped(whole, text.c_str(), white,
                                             static_cast<Uint32>(std::max(0, wrapWidth)));
    }
    return s;
}
