#pragma once

// Header-only, so that the plain SDL2 floor program draws a list exactly as the desktop
// renderer does without linking any of our libraries.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/desktop/DrawCommand.h"

// Draws DrawCommands into an SDL renderer with the textures the caller made for them (the
// caller owns the textures and their caches). Used by UiPainter and bench/floor.
namespace DrawReplay {

inline SDL_Color Colour(const DrawCommand& d) {
    return {d.r, d.g, d.b, d.a};
}

inline SDL_RendererFlip Flip(const DrawCommand& d) {
    return static_cast<SDL_RendererFlip>((d.flipX ? SDL_FLIP_HORIZONTAL : 0) |
                                         (d.flipY ? SDL_FLIP_VERTICAL : 0));
}

// A texture without an alpha channel (an opaque picture) drawn at full opacity is copied
// rather than blended: the same pixels, at well under half the software renderer's cost.
inline void Tint(SDL_Texture* tex, SDL_Color c) {
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    Uint32 format = 0;
    if (SDL_QueryTexture(tex, &format, nullptr, nullptr, nullptr) == 0 &&
        !SDL_ISPIXELFORMAT_ALPHA(format))
        SDL_SetTextureBlendMode(tex, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

inline void Clip(SDL_Renderer* renderer, const DrawCommand& d) {
    const SDL_Rect clip{d.clipX, d.clipY, d.clipW, d.clipH};
    SDL_RenderSetClipRect(renderer, &clip);
}

inline void FillRect(SDL_Renderer* renderer, const SDL_FRect& r, SDL_Color c) {
    if (c.a == 0) return;
    SDL_SetRenderDrawBlendMode(renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer, &r);
}

// Clockwise from the origin side (bottom, right, top, left), as a fan from the centre whose
// outer points run along the rect's edges (corners included exactly).
inline void Radial(SDL_Renderer* renderer, SDL_Texture* tex, const SDL_FRect& dst, SDL_Color c,
                   float amount, int origin) {
    constexpr float kPi = 3.14159265358979f;
    const float hw = dst.w / 2, hh = dst.h / 2;
    const float cx = dst.x + hw, cy = dst.y + hh;
    const float starts[4] = {-90.f, 0.f, 90.f, 180.f};
    const float start = starts[std::clamp(origin, 0, 3)];
    const float sweep = amount * 360.f;
    const float corner = std::atan2(hh, hw) * 180.f / kPi;
    float steps[6] = {0.f};  // degrees travelled from the start
    int n = 1;
    for (float k : {corner, 180.f - corner, 180.f + corner, 360.f - corner}) {
        const float d = std::fmod(start - k + 720.f, 360.f);
        if (d > 0 && d < sweep) steps[n++] = d;
    }
    for (int i = 1; i < n; ++i)  // at most five: an insertion sort
        for (int j = i; j > 0 && steps[j - 1] > steps[j]; --j) std::swap(steps[j - 1], steps[j]);
    steps[n++] = sweep;
    auto vertex = [&](float x, float y) {
        return SDL_Vertex{
            {x, y}, c, {dst.w > 0 ? (x - dst.x) / dst.w : 0, dst.h > 0 ? (y - dst.y) / dst.h : 0}};
    };
    SDL_Vertex verts[7];
    int idx[15];
    verts[0] = vertex(cx, cy);
    for (int i = 0; i < n; ++i) {
        const float th = (start - steps[i]) * kPi / 180.f;
        const float dx = std::cos(th), dy = std::sin(th);
        const float t = std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e9f,
                                 std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e9f);
        verts[i + 1] = vertex(cx + dx * t, cy - dy * t);
    }
    int k = 0;
    for (int i = 1; i < n; ++i) {
        idx[k++] = 0;
        idx[k++] = i;
        idx[k++] = i + 1;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    if (tex) Tint(tex, {255, 255, 255, 255});
    SDL_RenderGeometry(renderer, tex, verts, n + 1, idx, k);
}

// Where a picture of texW x texH goes before it is cut: its rect, fitted when it keeps its
// aspect.
inline SDL_FRect PictureRect(const DrawCommand& d, int texW, int texH) {
    SDL_FRect dst{d.x, d.y, d.w, d.h};
    if (d.preserveAspect && texW > 0 && texH > 0) {
        const float s = std::min(dst.w / texW, dst.h / texH);
        const float w = texW * s, h = texH * s;
        dst = {dst.x + (dst.w - w) / 2, dst.y + (dst.h - h) / 2, w, h};
    }
    return dst;
}

// Where a picture of texW x texH goes (its rect fitted when it keeps its aspect, then cut to a
// horizontal or vertical fill amount) and which of its pixels go there.
inline void PictureRects(const DrawCommand& d, int texW, int texH, SDL_Rect* src, SDL_FRect* dst) {
    *src = {0, 0, texW, texH};
    *dst = PictureRect(d, texW, texH);
    const float amount = d.fillAmount;
    if (d.fillMethod == 1) {
        const bool fromRight = d.fillOrigin == 1;
        const float cut = dst->w * (1 - amount);
        if (fromRight) dst->x += cut;
        dst->w -= cut;
        const int srcCut = static_cast<int>(std::lround(src->w * (1 - amount)));
        if (fromRight) src->x += srcCut;
        src->w -= srcCut;
    } else if (d.fillMethod == 2) {
        const bool fromTop = d.fillOrigin == 1;
        const float cut = dst->h * (1 - amount);
        if (!fromTop) dst->y += cut;  // the filled part starts at the bottom
        dst->h -= cut;
        const int srcCut = static_cast<int>(std::lround(src->h * (1 - amount)));
        if (!fromTop) src->y += srcCut;
        src->h -= srcCut;
    }
}

// A picture (or a plain fill without a texture): fitted when it keeps its aspect, then cut to
// its fill amount.
inline void Picture(SDL_Renderer* renderer, const DrawCommand& d, SDL_Texture* tex) {
    int texW = 0, texH = 0;
    if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &texW, &texH);
    SDL_Rect src;
    SDL_FRect dst;
    PictureRects(d, texW, texH, &src, &dst);
    const SDL_Color c = Colour(d);
    if (d.fillMethod == 3) {
        Radial(renderer, tex, dst, c, d.fillAmount, d.fillOrigin);
        return;
    }
    if (!tex) {
        FillRect(renderer, dst, c);
        return;
    }
    Tint(tex, c);
    SDL_RenderCopyExF(renderer, tex, &src, &dst, 0, nullptr, Flip(d));
}

inline void Raw(SDL_Renderer* renderer, const DrawCommand& d, SDL_Texture* tex) {
    const SDL_FRect dst{d.x, d.y, d.w, d.h};
    Tint(tex, Colour(d));
    SDL_RenderCopyExF(renderer, tex, nullptr, &dst, 0, nullptr, Flip(d));
}

// A text texture of texW x texH laid out at the unscaled size, scaled with the object and
// aligned in its rect.
inline SDL_FRect TextRect(const DrawCommand& d, int texW, int texH) {
    const float w = texW * d.scaleX, h = texH * d.scaleY;
    float x = d.x + (d.w - w) / 2;
    if (d.align == 0) x = d.x;
    if (d.align == 2) x = d.x + d.w - w;
    return {x, d.y + (d.h - h) / 2, w, h};
}

inline void Text(SDL_Renderer* renderer, const DrawCommand& d, SDL_Texture* tex, int texW,
                 int texH) {
    const SDL_FRect dst = TextRect(d, texW, texH);
    Tint(tex, Colour(d));
    SDL_RenderCopyF(renderer, tex, nullptr, &dst);
}

}  // namespace DrawReplay
