#include "platform/desktop/UiPainter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Toasts.h"
#include "platform/desktop/FontLocator.h"
#include "platform/desktop/PictureCache.h"
#include "platform/desktop/RawTextureCache.h"
#include "platform/desktop/TextCache.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputSystem.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
constexpr float kPi = 3.14159265358979f;

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

SDL_Color ToSdl(Color c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{0, 0, 0, 0};
    SDL_IntersectRect(&a, &b, &out);
    return out;
}
}  // namespace

struct UiPainter::Placement {
    SDL_FRect dst;     // in pixels
    float scaleX = 1;  // the object's accumulated scale (world size / local size)
    float scaleY = 1;
    bool flipX = false, flipY = false;
};

UiPainter::UiPainter(SDL_Renderer* renderer, const std::string& contentDir)
    : renderer_(renderer),
      pictures_(std::make_unique<PictureCache>(renderer, contentDir)),
      texts_(std::make_unique<TextCache>(renderer, FontLocator::DefaultFont(contentDir))),
      raws_(std::make_unique<RawTextureCache>(renderer)) {}

UiPainter::~UiPainter() = default;

size_t UiPainter::cachedTexts() const {
    return texts_->size();
}

void UiPainter::Paint(Engine& engine, int width, int height) {
    vp_ = ReferenceViewport::Fit(width, height);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // Nothing strays into the bars.
    const SDL_Rect stage{static_cast<int>(std::lround(vp_.offsetX)),
                         static_cast<int>(std::lround(vp_.offsetY)),
                         static_cast<int>(std::lround(ReferenceViewport::kWidth * vp_.scale)),
                         static_cast<int>(std::lround(ReferenceViewport::kHeight * vp_.scale))};
    for (GameObject* root : InputSystem::SortedRoots()) DrawNode(root, 1.f, stage);
    SDL_RenderSetClipRect(renderer_, nullptr);
    DrawToast(engine);
    raws_->Sweep();
}

UiPainter::Placement UiPainter::Place(GameObject* go) const {
    RectTransform* rt = go->rectTransform();
    Rect r = rt->rect();
    Vector2 a = rt->TransformPoint({r.x, r.y});
    Vector2 b = rt->TransformPoint({r.xMax(), r.yMax()});
    Placement p;
    p.flipX = a.x > b.x;
    p.flipY = a.y > b.y;
    const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    p.dst = {vp_.PixelX(x0), vp_.PixelY(y1), (x1 - x0) * vp_.scale, (y1 - y0) * vp_.scale};
    p.scaleX = r.width != 0 ? (x1 - x0) / r.width : 0;
    p.scaleY = r.height != 0 ? (y1 - y0) / r.height : 0;
    return p;
}

void UiPainter::DrawNode(GameObject* go, float alpha, const std::optional<SDL_Rect>& clip) {
    if (!go->activeSelf() || go->IsDestroyed()) return;
    bool masks = false;
    for (auto& c : go->components()) {
        if (!c->enabled() || c->IsDestroyed()) continue;
        if (auto* cg = dynamic_cast<CanvasGroup*>(c.get()))
            alpha *= cg->alpha;
        else if (dynamic_cast<RectMask2D*>(c.get()))
            masks = true;
    }
    if (alpha <= 0.f) return;  // nothing under a transparent group shows
    std::optional<Placement> place;
    for (auto& c : go->components()) {
        if (!c->enabled() || c->IsDestroyed()) continue;
        Component* comp = c.get();
        if (auto* img = dynamic_cast<Image*>(comp)) {
            if (!place) place = Place(go);
            DrawImage(*img, *place, alpha);
        } else if (auto* raw = dynamic_cast<RawImage*>(comp)) {
            if (!place) place = Place(go);
            DrawRawImage(*raw, *place, alpha);
        } else if (auto* txt = dynamic_cast<Text*>(comp)) {
            if (!place) place = Place(go);
            DrawText(*txt, *place, alpha);
        }
    }
    if (go->children().empty()) return;
    std::optional<SDL_Rect> inner = clip;
    if (masks) {
        if (!place) place = Place(go);
        const SDL_FRect& d = place->dst;
        SDL_Rect own{static_cast<int>(std::floor(d.x)), static_cast<int>(std::floor(d.y)),
                     static_cast<int>(std::ceil(d.x + d.w) - std::floor(d.x)),
                     static_cast<int>(std::ceil(d.y + d.h) - std::floor(d.y))};
        inner = clip ? Intersect(*clip, own) : own;
        if (inner->w <= 0 || inner->h <= 0) return;
        SDL_RenderSetClipRect(renderer_, &*inner);
    }
    for (size_t i = 0; i < go->children().size(); ++i) DrawNode(go->Child(i), alpha, inner);
    if (masks) {
        if (clip)
            SDL_RenderSetClipRect(renderer_, &*clip);
        else
            SDL_RenderSetClipRect(renderer_, nullptr);
    }
}

void UiPainter::FillRect(const SDL_FRect& r, Color c) {
    SDL_Color s = ToSdl(c);
    if (s.a == 0) return;
    SDL_SetRenderDrawBlendMode(renderer_, s.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
    SDL_RenderFillRectF(renderer_, &r);
}

void UiPainter::DrawImage(const Image& img, const Placement& p, float alpha) {
    Color c = img.color;
    c.a *= alpha;
    if (Byte(c.a) == 0 || p.dst.w <= 0 || p.dst.h <= 0) return;
    SDL_Texture* tex =
        img.sprite && !img.sprite->path.empty() ? pictures_->Get(img.sprite->path) : nullptr;
    SDL_FRect dst = p.dst;
    SDL_Rect src{0, 0, 0, 0};
    if (tex) {
        SDL_QueryTexture(tex, nullptr, nullptr, &src.w, &src.h);
        if (img.preserveAspect && src.w > 0 && src.h > 0) {
            const float s = std::min(dst.w / src.w, dst.h / src.h);
            const float w = src.w * s, h = src.h * s;
            dst = {dst.x + (dst.w - w) / 2, dst.y + (dst.h - h) / 2, w, h};
        }
    }
    const float amount = img.fillMethod == FillMethod::None ? 1.f : Mathf::Clamp01(img.fillAmount);
    if (amount <= 0.f) return;
    if (amount < 1.f) {
        switch (img.fillMethod) {
            case FillMethod::Horizontal: {
                const bool fromRight = img.fillOrigin == 1;
                const float cut = dst.w * (1 - amount);
                if (fromRight) dst.x += cut;
                dst.w -= cut;
                const int srcCut = static_cast<int>(std::lround(src.w * (1 - amount)));
                if (fromRight) src.x += srcCut;
                src.w -= srcCut;
                break;
            }
            case FillMethod::Vertical: {
                const bool fromTop = img.fillOrigin == 1;
                const float cut = dst.h * (1 - amount);
                if (!fromTop) dst.y += cut;  // the filled part starts at the bottom
                dst.h -= cut;
                const int srcCut = static_cast<int>(std::lround(src.h * (1 - amount)));
                if (!fromTop) src.y += srcCut;
                src.h -= srcCut;
                break;
            }
            case FillMethod::Radial360:
                DrawRadial(tex, dst, c, amount, img.fillOrigin);
                return;
            case FillMethod::None:
                break;
        }
    }
    if (!tex) {
        FillRect(dst, c);
        return;
    }
    SDL_Color s = ToSdl(c);
    SDL_SetTextureColorMod(tex, s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(tex, s.a);
    int flip = (p.flipX ? SDL_FLIP_HORIZONTAL : 0) | (p.flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void UiPainter::DrawRadial(SDL_Texture* tex, const SDL_FRect& dst, Color c, float amount,
                           int origin) {
    // Clockwise from the origin side (bottom, right, top, left), as a fan from the centre
    // whose outer points run along the rect's edges (corners included exactly).
    const float hw = dst.w / 2, hh = dst.h / 2;
    const float cx = dst.x + hw, cy = dst.y + hh;
    const float starts[4] = {-90.f, 0.f, 90.f, 180.f};
    const float start = starts[std::clamp(origin, 0, 3)];
    const float sweep = amount * 360.f;
    const float corner = std::atan2(hh, hw) * 180.f / kPi;
    std::vector<float> steps{0.f};  // degrees travelled from the start
    for (float k : {corner, 180.f - corner, 180.f + corner, 360.f - corner}) {
        float d = std::fmod(start - k + 720.f, 360.f);
        if (d > 0 && d < sweep) steps.push_back(d);
    }
    std::sort(steps.begin(), steps.end());
    steps.push_back(sweep);
    SDL_Color col = ToSdl(c);
    std::vector<SDL_Vertex> verts;
    auto vertex = [&](float x, float y) {
        SDL_Vertex v;
        v.position = {x, y};
        v.color = col;
        v.tex_coord = {dst.w > 0 ? (x - dst.x) / dst.w : 0, dst.h > 0 ? (y - dst.y) / dst.h : 0};
        verts.push_back(v);
    };
    vertex(cx, cy);
    for (float d : steps) {
        const float th = (start - d) * kPi / 180.f;
        const float dx = std::cos(th), dy = std::sin(th);
        const float t = std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e9f,
                                 std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e9f);
        vertex(cx + dx * t, cy - dy * t);
    }
    std::vector<int> idx;
    for (int i = 1; i + 1 < static_cast<int>(verts.size()); ++i)
        idx.insert(idx.end(), {0, i, i + 1});
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (tex) {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    SDL_RenderGeometry(renderer_, tex, verts.data(), static_cast<int>(verts.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

void UiPainter::DrawRawImage(const RawImage& img, const Placement& p, float alpha) {
    Color c = img.color;
    c.a *= alpha;
    if (Byte(c.a) == 0 || p.dst.w <= 0 || p.dst.h <= 0) return;
    SDL_Texture* tex = raws_->Get(img.texture);
    if (!tex) {
        if (!img.texture) FillRect(p.dst, c);  // no texture: a plain rect, as an empty image
        return;
    }
    SDL_Color s = ToSdl(c);
    SDL_SetTextureColorMod(tex, s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(tex, s.a);
    int flip = (p.flipX ? SDL_FLIP_HORIZONTAL : 0) | (p.flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer_, tex, nullptr, &p.dst, 0, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
}

void UiPainter::DrawText(const Text& text, const Placement& p, float alpha) {
    Color c = text.color;
    c.a *= alpha;
    if (text.text.empty() || Byte(c.a) == 0 || p.scaleX <= 0 || p.scaleY <= 0) return;
    // Laid out at the unscaled size, then scaled with the object, so pop-in animations reuse
    // one texture.
    const int px = static_cast<int>(std::lround(text.fontSize * vp_.scale));
    const int wrap = static_cast<int>(std::lround(p.dst.w / p.scaleX));
    const int align = text.alignment == TextAlign::Left    ? 0
                      : text.alignment == TextAlign::Right ? 2
                                                           : 1;
    const TextCache::Entry* e = texts_->Get(text.text, px, std::max(0, wrap), align);
    if (!e) return;
    const float w = e->width * p.scaleX, h = e->height * p.scaleY;
    float x = p.dst.x + (p.dst.w - w) / 2;
    if (align == 0) x = p.dst.x;
    if (align == 2) x = p.dst.x + p.dst.w - w;
    SDL_FRect dst{x, p.dst.y + (p.dst.h - h) / 2, w, h};
    SDL_Color s = ToSdl(c);
    SDL_SetTextureColorMod(e->texture, s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(e->texture, s.a);
    SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
}

void UiPainter::DrawToast(Engine& engine) {
    auto text = engine.toasts().Current();
    if (!text) return;
    // Fades out over its last quarter second.
    const float fade = std::clamp(
        static_cast<float>((Toasts::kShortSeconds - engine.toasts().Age()) / 0.25), 0.f, 1.f);
    const int px = static_cast<int>(std::lround(44 * vp_.scale));
    const TextCache::Entry* e = texts_->Get(*text, px, static_cast<int>(900 * vp_.scale), 1);
    if (!e) return;
    const float padX = 48 * vp_.scale, padY = 28 * vp_.scale;
    const float w = e->width + 2 * padX, h = e->height + 2 * padY;
    const float cx = vp_.PixelX(540), cy = vp_.PixelY(260);
    const SDL_FRect box{cx - w / 2, cy - h / 2, w, h};
    // A pill: a fan around the centre through the four rounded corners.
    const float r = std::min(h / 2, w / 2);
    const SDL_Color col{40, 40, 40, Byte(0.88f * fade)};
    std::vector<SDL_Vertex> verts;
    auto vertex = [&](float x, float y) { verts.push_back({{x, y}, col, {0, 0}}); };
    vertex(cx, cy);
    const float corners[4][3] = {{box.x + box.w - r, box.y + r, -90.f},
                                 {box.x + box.w - r, box.y + box.h - r, 0.f},
                                 {box.x + r, box.y + box.h - r, 90.f},
                                 {box.x + r, box.y + r, 180.f}};
    for (auto& k : corners)
        for (int i = 0; i <= 8; ++i) {
            const float th = (k[2] + i * 90.f / 8) * kPi / 180.f;
            vertex(k[0] + r * std::cos(th), k[1] + r * std::sin(th));
        }
    std::vector<int> idx;
    const int n = static_cast<int>(verts.size()) - 1;
    for (int i = 1; i <= n; ++i) idx.insert(idx.end(), {0, i, i % n + 1});
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, verts.data(), static_cast<int>(verts.size()), idx.data(),
                       static_cast<int>(idx.size()));
    SDL_FRect dst{cx - e->width / 2.f, cy - e->height / 2.f, static_cast<float>(e->width),
                  static_cast<float>(e->height)};
    SDL_SetTextureColorMod(e->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(e->texture, Byte(fade));
    SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
}
