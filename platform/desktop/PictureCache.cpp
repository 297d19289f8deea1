/*
 * Loads pictures by path into SDL textures, shrunk while that still covers the size they are drawn
 * at. Get is the way in: it returns a kept texture, reloads one that was shrunk too far, and
 * remembers paths that failed. Tinted builds on it with small recoloured copies, and OpaqueOf
 * reports which part of a loaded texture is opaque. The textures belong to the cache, and a later
 * Get of the same path at a larger size may destroy the one handed out before.
 */
#include "platform/desktop/PictureCache.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/Log.h"
#include "platform/desktop/PictureReadAhead.h"
#include "platform/desktop/PngFile.h"

namespace {
// Two halvings leave a quarter of each side at the least.
constexpr int kMaxHalvings = 2;
// Tinted copies are kept of pictures this small only: they cost next to nothing to make.
constexpr int kMaxTintedPixels = 64 * 1024;

// Half the size, each pixel the blend of the four it covers (a 2:1 linear stretch).
SDL_Surface* Half(SDL_Surface* s) {
    // Takes over `s`: the caller goes on with the returned surface, which is `s` itself when
    // shrinking fails. Odd sides round down, 5 to 2, and a side of 1 stays 1.
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, s->w / 2),
                                                      std::max(1, s->h / 2), 32, s->format->format);
    if (!out) return s;
    if (SDL_SoftStretchLinear(s, nullptr, out, nullptr) != 0) {
        SDL_FreeSurface(out);
        return s;
    }
    SDL_FreeSurface(s);
    return out;
}

bool EveryPixelOpaque(const SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        // The pitch is in bytes and may exceed the width times four, so the row is found in bytes
        // before the cast.
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & 0xFF000000u) != 0xFF000000u) return false;
    }
    return true;
}

// A large rect of an ARGB8888 picture's pixels that are all opaque, through its middle row
// (empty when its centre is not opaque): what it hides of anything drawn under it.
SDL_Rect OpaqueRect(const SDL_Surface* s) {
    const int w = s->w, h = s->h, mid = h / 2, cx = w / 2;
    auto opaque = [&](int x, int y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        return (row[x] & 0xFF000000u) == 0xFF000000u;
    };
    if (w <= 0 || h <= 0 || !opaque(cx, mid)) return {0, 0, 0, 0};
    int x0 = cx, x1 = cx + 1;
    while (x0 > 0 && opaque(x0 - 1, mid)) --x0;
    while (x1 < w && opaque(x1, mid)) ++x1;
    // How far each column of the run stays opaque above and below the middle row.
    std::vector<int> up(static_cast<size_t>(x1 - x0)), down(up.size());
    // For each column, `up` gets its first opaque row and `down` the row after its last. Both
    // start from the middle row, so any span of columns shares at least that row.
    for (int x = x0; x < x1; ++x) {
        int a = mid, b = mid + 1;
        while (a > 0 && opaque(x, a - 1)) --a;
        while (b < h && opaque(x, b)) ++b;
        up[static_cast<size_t>(x - x0)] = a;
        down[static_cast<size_t>(x - x0)] = b;
    }
    // The run narrowed from both ends alike (pictures here are round-ended shapes), keeping the
    // largest rect.
    SDL_Rect best{0, 0, 0, 0};
    // Take 5x3 pixels with only the corners transparent: `up` is 1,0,0,0,1 and `down` is
    // 2,3,3,3,2. The full run gives 5x1, the next 3x3 and the last 1x3, so the result is {1, 0, 3,
    // 3}.
    for (int a = x0, b = x1; a < b; ++a, b = std::max(a + 1, b - 1)) {
        int top = 0, bottom = h;
        for (int x = a; x < b; ++x) {
            top = std::max(top, up[static_cast<size_t>(x - x0)]);
            bottom = std::min(bottom, down[static_cast<size_t>(x - x0)]);
        }
        if ((b - a) * (bottom - top) > best.w * best.h) best = {a, top, b - a, bottom - top};
        // The step keeps b above a, so this is what ends the loop; without it the columns would
        // run past the end of `up`.
        if (b - a <= 1) break;
    }
    return best;
}

// An ARGB8888 picture with no pixel to see through, in a format without alpha: DrawReplay then
// copies it where it is drawn fully opaque instead of blending it.
SDL_Surface* WithoutAlphaIfOpaque(SDL_Surface* s) {
    // Like Half, this takes over `s` and returns the surface to go on with.
    if (!EveryPixelOpaque(s)) return s;
    SDL_Surface* out = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
    if (!out) return s;
    SDL_FreeSurface(s);
    return out;
}
}  // namespace

PictureCache::PictureCache(SDL_Renderer* renderer, std::string contentDir)
    : renderer_(renderer), contentDir_(std::move(contentDir)) {}

// Has to run while the renderer still exists, because destroying an SDL renderer frees its
// textures as well.
PictureCache::~PictureCache() {
    for (auto& [key, tex] : tinted_) SDL_DestroyTexture(tex);
    for (auto& [path, e] : textures_) SDL_DestroyTexture(e.texture);
}

int PictureCache::Halvings(int width, int height, float drawW, float drawH) {
    int n = 0;
    // Halves only while both sides still cover the drawn size. A 400x400 picture drawn at 90x90
    // gets 2 (100 is enough), at 150x150 only 1. The tests against 0 stop a draw size of 0 from
    // shrinking a side away.
    while (n < kMaxHalvings && (width >> (n + 1)) >= drawW && (height >> (n + 1)) >= drawH &&
           (width >> (n + 1)) > 0 && (height >> (n + 1)) > 0)
        ++n;
    return n;
}

SDL_Texture* PictureCache::Get(const std::string& path, float drawW, float drawH, int* id) {
    auto it = textures_.find(path);
    int known = 0;
    if (it != textures_.end()) {
        Entry& e = it->second;
        if (id) *id = e.id;
        // The entry keeps the unshrunk size, so the halvings allowed now can be compared with
        // those made. A smaller draw keeps the larger texture; a picture held at 100x100 out of
        // 400x400 and now drawn at 150x150 is reloaded at 200x200.
        if (e.halvings == 0 || Halvings(e.width, e.height, drawW, drawH) >= e.halvings)
            return e.texture;
        known = e.id;
        // Drawn larger than it was kept for: load it again at the size now needed.
        DropTinted(path);
        SDL_DestroyTexture(e.texture);
        ++reloads_;
        textures_.erase(it);
    }
    // A path that failed once is not tried again, which also keeps the warning below to one per
    // path.
    if (missing_.count(path)) return nullptr;
    std::filesystem::path p(path);
    if (p.is_relative() && !contentDir_.empty()) p = std::filesystem::path(contentDir_) / p;
    std::string why;
    SDL_Surface* s = PictureReadAhead::Take(p.string());
    if (!s) s = PngFile::ReadPicture(p.string(), &why);
    SDL_Texture* tex = nullptr;
    Entry e;
    if (s) {
        e.width = s->w;
        e.height = s->h;
        e.halvings = Halvings(s->w, s->h, drawW, drawH);
        for (int i = 0; i < e.halvings; ++i) s = Half(s);
        s = WithoutAlphaIfOpaque(s);
        tex = SDL_CreateTextureFromSurface(renderer_, s);
        if (!tex) why = SDL_GetError();
        SDL_FreeSurface(s);
    }
    if (!tex) {
        missing_.insert(path);
        Log::Warning("Picture \"" + p.string() + "\" couldn't be loaded: " + why);
        return nullptr;
    }
    // DrawReplay::Tint leaves the blend mode of textures with alpha alone, so they are drawn with
    // the one set here.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    e.texture = tex;
    // A reload keeps the id, so a picture has the same one at whatever size it is held.
    e.id = known ? known : ++lastId_;
    if (id) *id = e.id;
    textures_[path] = e;
    return tex;
}

SDL_Rect PictureCache::OpaqueOf(const std::string& path) {
    // Does not load: a path without a texture gives an empty rect. The result is in pixels of the
    // texture as kept, after halving, and a reload starts a new entry that is worked out again.
    auto it = textures_.find(path);
    if (it == textures_.end()) return {0, 0, 0, 0};
    Entry& e = it->second;
    if (e.opaqueKnown) return e.opaque;
    // Worked out on first asking, from the texture's pixels read back, so that loading costs
    // nothing more.
    e.opaqueKnown = true;
    int w = 0, h = 0;
    Uint32 format = 0;
    if (SDL_QueryTexture(e.texture, &format, nullptr, &w, &h) != 0) return e.opaque;
    if (!SDL_ISPIXELFORMAT_ALPHA(format)) return e.opaque = {0, 0, w, h};
    SDL_Texture* copy =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (copy && s) {
        // The pixels are read back by drawing the texture into a target of its own size. Without
        // blending its alpha is copied as it is, and the alpha mod has to be 255 or it would scale
        // the values read. The caller's target is put back afterwards.
        SDL_Texture* target = SDL_GetRenderTarget(renderer_);
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(e.texture, &mode);
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(e.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(e.texture, 255);
        SDL_SetRenderTarget(renderer_, copy);
        const bool read = SDL_RenderCopy(renderer_, e.texture, nullptr, nullptr) == 0 &&
                          SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                               s->pixels, s->pitch) == 0;
        SDL_SetRenderTarget(renderer_, target);
        SDL_SetTextureBlendMode(e.texture, mode);
        if (read) e.opaque = OpaqueRect(s);
    }
    if (s) SDL_FreeSurface(s);
    if (copy) SDL_DestroyTexture(copy);
    return e.opaque;
}

SDL_Texture* PictureCache::Tinted(const std::string& path, float drawW, float drawH, uint8_t* r,
                                  uint8_t* g, uint8_t* b) {
    SDL_Texture* tex = Get(path, drawW, drawH);
    // The AND of the three is 255 only when each one is, and white leaves nothing to tint.
    if (!tex || (*r & *g & *b) == 255) return tex;
    Uint32 format = 0;
    int w = 0, h = 0;
    if (SDL_QueryTexture(tex, &format, nullptr, &w, &h) != 0 || SDL_ISPIXELFORMAT_ALPHA(format) ||
        w * h > kMaxTintedPixels)
        return tex;
    // Packed as 0xRRGGBB: 255, 128, 0 gives 0xFF8000.
    const uint32_t rgb = static_cast<uint32_t>(*r) << 16 | static_cast<uint32_t>(*g) << 8 | *b;
    auto [it, added] = tinted_.try_emplace({path, rgb}, nullptr);
    // A failed copy stays in the map as null, so it is not attempted again for each draw; the
    // caller then gets the plain texture with its colour still to apply.
    if (added) it->second = TintedCopy(tex, w, h, *r, *g, *b);
    if (!it->second) return tex;
    *r = *g = *b = 255;
    // The colour is now in the pixels, so r, g and b went back as 255 to keep the caller from
    // applying it twice. Alpha is still the caller's to apply.
    return it->second;
}

SDL_Texture* PictureCache::TintedCopy(SDL_Texture* source, int width, int height, uint8_t r,
                                      uint8_t g, uint8_t b) {
    SDL_Texture* out = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                         SDL_TEXTUREACCESS_TARGET, width, height);
    if (!out) return nullptr;
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    Uint8 r0 = 255, g0 = 255, b0 = 255, a0 = 255;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    // The source is the shared texture from Get, so its mods and blend mode are saved here and
    // restored whether or not the copy works.
    SDL_GetTextureColorMod(source, &r0, &g0, &b0);
    SDL_GetTextureAlphaMod(source, &a0);
    SDL_GetTextureBlendMode(source, &mode);
    SDL_SetTextureColorMod(source, r, g, b);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    const bool ok = SDL_SetRenderTarget(renderer_, out) == 0 &&
                    SDL_RenderCopy(renderer_, source, nullptr, nullptr) == 0;
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetTextureColorMod(source, r0, g0, b0);
    SDL_SetTextureAlphaMod(source, a0);
    SDL_SetTextureBlendMode(source, mode);
    if (!ok) {
        SDL_DestroyTexture(out);
        return nullptr;
    }
    return out;
}

void PictureCache::DropTinted(const std::string& path) {
    // Keys sort by path and then colour, so {path, 0} comes before or at the first copy of this
    // path and the loop ends at the next path. The copies have the size of the texture being
    // replaced, so a reload must drop them.
    for (auto it = tinted_.lower_bound({path, 0}); it != tinted_.end() && it->first.first == path;
         it = tinted_.erase(it))
        SDL_DestroyTexture(it->second);
}
