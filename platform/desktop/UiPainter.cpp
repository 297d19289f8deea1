/*
 * Paints a list of draw commands through an SDL renderer, saving work per frame where that
 * renderer is the software one. Prepare builds the list, finds each command's texture and picks
 * how it is drawn: directly, from a copy scaled ahead, or stretched through a scratch texture.
 * Plan compares the result with the frame on show and gives the region to redraw, and DrawPrepared
 * draws that region or everything. The per-command vectors share the list's indices, so Prepare
 * has to run before the others, once for each new frame.
 */
#include "platform/desktop/UiPainter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Engine.h"
#include "platform/Toasts.h"
#include "platform/desktop/DrawReplay.h"
#include "platform/desktop/FontLocator.h"
#include "platform/desktop/PictureCache.h"
#include "platform/desktop/RawTextureCache.h"
#include "platform/desktop/TextCache.h"

namespace {
constexpr float kPi = 3.14159265358979f;

// Clamped first, then rounded to the nearest step: 0.88 gives 224.4, so 224.
Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

// 0xRRGGBBAA
uint32_t ColourOf(const DrawCommand& d) {
    // Each part is widened before its shift: as an int, 255 << 24 would run into the sign bit.
    // Opaque white gives 0xffffffff, which TintKey takes as no tint at all.
    return static_cast<uint32_t>(d.r) << 24 | static_cast<uint32_t>(d.g) << 16 |
           static_cast<uint32_t>(d.b) << 8 | d.a;
}
// Gives back the textures of a cache's entries that the frame did not mark used.
template <typename Map>
void DropUnused(Map& cache) {
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->second.used) {
            ++it;
            continue;
        }
        // An entry can be without a texture: its creation failed, or Prepare made the entry and
        // nothing has drawn it yet.
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = cache.erase(it);
    }
}
}  // namespace

UiPainter::UiPainter(SDL_Renderer* renderer, const std::string& contentDir)
    : renderer_(renderer),
      pictures_(std::make_unique<PictureCache>(renderer, contentDir)),
      texts_(std::make_unique<TextCache>(renderer, FontLocator::DefaultFont(contentDir))),
      raws_(std::make_unique<RawTextureCache>(renderer)) {
    SDL_RendererInfo info;
    // Stays false when the renderer can't be queried, which turns off the shortcuts that count on
    // how the software renderer places and copies pixels.
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    // The software renderer draws into the window's own surface.
    if (SDL_Window* window = software_ ? SDL_RenderGetWindow(renderer) : nullptr)
        if (SDL_Surface* surface = SDL_GetWindowSurface(window))
            windowFormat_ = surface->format->format;
}

// The renderer has to outlive the painter, since SDL frees a renderer's textures along with it.
UiPainter::~UiPainter() {
    for (auto& [key, e] : scaled_) SDL_DestroyTexture(e.texture);
    if (scratch_) SDL_DestroyTexture(scratch_);
    for (auto& [key, e] : tinted_) SDL_DestroyTexture(e.texture);
}

size_t UiPainter::cachedTexts() const {
    return texts_->size();
}

void UiPainter::Paint(Engine& engine, int width, int height) {
    Prepare(width, height);
    DrawPrepared(engine);
}

// The order matters: LookUp needs the built list, PrepareScaled needs the texture sizes LookUp
// found and advances frame_, and the loop after it gives a command a stretched rect only where it
// got no copy. placed_ and bounds_ come last because they record those choices.
void UiPainter::Prepare(int width, int height) {
    vp_ = ReferenceViewport::Fit(width, height);
    width_ = width;
    height_ = height;
    list_.Build(vp_);
    LookUp();
    PrepareScaled();
    stretched_.assign(copies_.size(), std::nullopt);
    // 0 is drawn directly, 1 from a copy scaled ahead, 2 stretched through the scratch texture.
    ways_.assign(copies_.size(), 0);
    if (lastPlaces_.size() != copies_.size()) {  // another list: no history to go by
        lastPlaces_.assign(copies_.size(), std::nullopt);
        movedAt_.assign(copies_.size(), 0);
    }
    const auto& commands = list_.commands();
    for (size_t i = 0; i < copies_.size(); ++i) {
        const DrawCommand& d = commands[i];
        const auto rect = StretchedRect(i);
        // A command that can't be stretched is noted with an empty box, so starting or ceasing to
        // be stretchable counts as a move too.
        const Placed now{rect.value_or(PresentedFrame::Box{}), ColourOf(d)};
        // Tinted textures are keyed by colour, so a colour that changes from frame to frame would
        // need a new one each time; such a command is drawn directly until its colour holds.
        const bool recolouring = lastPlaces_[i] && lastPlaces_[i]->colour != now.colour;
        if (lastPlaces_[i] && *lastPlaces_[i] != now) movedAt_[i] = frame_;
        lastPlaces_[i] = now;
        // movedAt_ 0 means it has not moved since the list began. A command that moved at frame 10
        // counts as moving while frame_ - 10 is below kSettleFrames.
        const bool moving = movedAt_[i] && frame_ - movedAt_[i] < kSettleFrames;
        if (copies_[i])
            ways_[i] = 1;
        else if (rect && moving && !recolouring)
            stretched_[i] = rect, ways_[i] = 2;
    }
    // The scratch texture and tinted pictures and texts are kept while something stretches
    // them.
    if (scratch_ && std::none_of(stretched_.begin(), stretched_.end(),
                                 [](const auto& s) { return s.has_value(); })) {
        SDL_DestroyTexture(scratch_);
        scratch_ = nullptr;
        // Scratch grows from the sizes held here, so leaving them set would make the next texture
        // as large as the one just let go.
        scratchW_ = scratchH_ = 0;
    }
    for (auto& [key, e] : tinted_) e.used = false;
    // Indexing makes an empty entry for a new key. Tinted fills it when it is first drawn, and
    // gives null for a key that has no entry.
    for (size_t i = 0; i < stretched_.size(); ++i)
        if (stretched_[i])
            if (auto key = TintKey(i)) tinted_[*key].used = true;
    DropUnused(tinted_);
    placed_.clear();
    bounds_.clear();
    // Runs once copies_ and stretched_ are final, as PlacedOf reads both.
    for (size_t i = 0; i < commands.size(); ++i) {
        placed_.push_back(PlacedOf(i));
        // Placed at whole pixels, a command covers just those.
        bounds_.push_back(placed_[i].exact ? placed_[i].to : BoundsOf(i));
    }
}

void UiPainter::LookUp() {
    texts_->NewFrame();
    const auto& commands = list_.commands();
    looks_.assign(commands.size(), {});
    // A picture drawn larger by a later command is loaded again larger, letting go of the
    // texture an earlier one got: then each is looked up once more.
    for (bool again = true; again;) {
        // The loop ends once a whole pass leaves this count unchanged. With one picture listed
        // small and then large, the first pass may reload it for the second command; the next pass
        // gives both commands the larger texture.
        const uint64_t reloads = pictures_->reloads();
        for (size_t i = 0; i < commands.size(); ++i) {
            const DrawCommand& d = commands[i];
            Look& look = looks_[i];
            if (d.kind == DrawCommand::Kind::Picture && d.picture) {
                look.picture = pictures_->Get(*d.picture, d.w, d.h, &look.id);
                // A texture that can't be measured counts as missing, because the scaling below
                // divides by its sizes.
                if (look.picture && SDL_QueryTexture(look.picture, nullptr, nullptr, &look.width,
                                                     &look.height) != 0)
                    look.picture = nullptr;
            } else if (d.kind == DrawCommand::Kind::Text && d.text) {
                look.text = texts_->Get(*d.text, d.px, d.wrap, d.align);
            }
        }
        again = pictures_->reloads() != reloads;
    }
}

// Gives the whole-pixel box a command covers and the part of its source shown there, or a value
// with exact unset when that can't be told. Prepare then falls back on the wider BoundsOf.
PresentedFrame::Placed UiPainter::PlacedOf(size_t i) const {
    PresentedFrame::Placed p;
    const DrawCommand& d = list_.commands()[i];
    // Flipped ones take the renderer's other copying path; radial fills are drawn as shapes.
    if (!software_ || d.flipX || d.flipY || d.kind == DrawCommand::Kind::Clip) return p;
    // The software renderer truncates each value of a float rect.
    auto whole = [](const SDL_FRect& r) {
        // Truncated, not rounded: a rect at x 10.7 with width 20.9 becomes 10 and 20.
        return PresentedFrame::Box{static_cast<int>(r.x), static_cast<int>(r.y),
                                   static_cast<int>(r.w), static_cast<int>(r.h)};
    };
    const Look& look = looks_[i];
    p.exact = true;
    // Tries the copy, then the stretch, then the direct draw, in the order Draw does; the two must
    // agree or the recorded place is not where the pixels go.
    if (const auto& s = copies_[i]) {
        p.to = {s->x, s->y, s->w, s->h};
        p.from = {0, 0, s->w, s->h};
    } else if (const auto& to = stretched_[i]) {
        p.to = *to;
        p.from = look.text ? PresentedFrame::Box{0, 0, look.text->width, look.text->height}
                           : PresentedFrame::Box{0, 0, look.width, look.height};
    } else if (d.kind == DrawCommand::Kind::Picture) {
        // Returns a fresh value rather than p, whose exact is already set.
        if (d.fillMethod == 3) return {};
        SDL_Rect src;
        SDL_FRect dst;
        DrawReplay::PictureRects(d, look.width, look.height, &src, &dst);
        p.to = whole(dst);
        p.from = {src.x, src.y, src.w, src.h};
        if (!look.picture) {  // a plain fill is at least a pixel each way
            p.to.w = std::max(p.to.w, 1);
            p.to.h = std::max(p.to.h, 1);
        }
    } else if (d.kind == DrawCommand::Kind::Raw) {
        p.to = whole({d.x, d.y, d.w, d.h});
        p.from = {0, 0, d.rawWidth, d.rawHeight};
    } else {
        // Without a laid-out text there is nothing to place, so this too must not return p with
        // exact set.
        if (!look.text) return {};
        p.to = whole(DrawReplay::TextRect(d, look.text->width, look.text->height));
        p.from = {0, 0, look.text->width, look.text->height};
    }
    return p;
}

namespace {
bool Whole(float v) {
    return v == std::floor(v);
}
}  // namespace

// Names the scaled copy a command could use: picture, whole-pixel size and colour. Gives nothing
// for commands a plain scaled copy can't stand in for, such as flipped or partly filled pictures.
// When `place` is given it receives the position and size, with the texture left null for
// PrepareScaled to fill.
std::optional<UiPainter::ScaledId> UiPainter::ScaledKey(size_t i, Scaled* place) const {
    const DrawCommand& d = list_.commands()[i];
    if (d.kind != DrawCommand::Kind::Picture || !d.picture || d.fillMethod != 0 || d.flipX ||
        d.flipY)
        return std::nullopt;
    const int tw = looks_[i].width, th = looks_[i].height;
    // Sizes of zero are turned away here, before the divisions below.
    if (!looks_[i].picture || tw <= 0 || th <= 0) return std::nullopt;
    float x = d.x, y = d.y, fw = d.w, fh = d.h;
    if (d.preserveAspect) {  // fitted as DrawReplay::Picture fits it
        // The smaller ratio makes both sides fit: a 100x50 texture in a 200x200 box gets s = 2, so
        // it is drawn 200x100 and moved down by 50.
        const float s = std::min(fw / tw, fh / th);
        x += (fw - tw * s) / 2;
        y += (fh - th * s) / 2;
        fw = tw * s;
        fh = th * s;
    }
    // Both edges are rounded and the size taken between them, so that neighbours meet. At x 10.4
    // with width 20.3 the edges are 10 and 31, giving 21; rounding the width alone would give 20
    // and leave a gap before a neighbour that starts at 30.7.
    const int x0 = static_cast<int>(std::lround(x)), y0 = static_cast<int>(std::lround(y));
    const int w = static_cast<int>(std::lround(x + fw)) - x0;
    const int h = static_cast<int>(std::lround(y + fh)) - y0;
    // A picture already at its drawn size gains nothing from a copy, and an empty one can't be
    // made into a texture.
    if (w <= 0 || h <= 0 || (tw == w && th == h)) return std::nullopt;
    if (place) *place = {nullptr, x0, y0, w, h};
    return ScaledId{looks_[i].id, w, h, ColourOf(d)};
}

// Draws `src` at the key's size into a texture of its own, which the caller then owns; null when
// it can't be made. `tinted` tells that the copy holds its colour, has no transparent pixel and is
// to be drawn unblended. The render target and the blend mode of `src` are put back, and its
// colour and alpha are set to full.
SDL_Texture* UiPainter::MakeScaled(const ScaledId& key, SDL_Texture* src, bool* tinted) {
    const auto& [id, w, h, colour] = key;
    *tinted = false;
    SDL_Texture* made =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!src || !made) {
        if (made) SDL_DestroyTexture(made);
        return nullptr;
    }
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, made);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(src, &mode);
    // Without blending the source's pixels replace the target's, alpha included; blended, they
    // would be mixed with the cleared ground.
    SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
    auto scale = [&](uint32_t c) {
        SDL_SetTextureColorMod(src, c >> 24, (c >> 16) & 0xff, (c >> 8) & 0xff);
        SDL_SetTextureAlphaMod(src, c & 0xff);
        SDL_RenderCopy(renderer_, src, nullptr, nullptr);
    };
    // Blending a copy with no transparent pixel gives its own pixels, so it is copied without
    // blending, far cheaper in software; it is made in its colour (the same product per channel
    // a tinted draw takes) and drawn untinted. Any other copy is made untinted and drawn with
    // the command's colour, as the picture itself would be: the same blend, the same pixels.
    // Only the software renderer reads its pixels back cheaply.
    if (software_ && (colour & 0xff) == 0xff) {
        scale(colour);
        // Read while `made` is still the render target, as SDL reads back from the current target.
        // Each row is w * 4 bytes, four to a pixel.
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
        *tinted =
            SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                 w * 4) == 0 &&
            std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) == 0xff; });
    }
    // The coloured try, if there was one, had a see-through pixel or couldn't be read; this pass
    // overwrites it in full, since `src` is still copied without blending.
    if (!*tinted) scale(0xffffffff);
    SDL_SetTextureBlendMode(src, mode);
    SDL_SetTextureColorMod(src, 255, 255, 255);
    SDL_SetTextureAlphaMod(src, 255);
    // A copy with no pixel to see through, in the window's own format, is copied into it as
    // plain memory rather than converted pixel by pixel.
    if (*tinted && windowFormat_ != 0 && windowFormat_ != SDL_PIXELFORMAT_ARGB8888)
        if (SDL_Texture* same =
                SDL_CreateTexture(renderer_, windowFormat_, SDL_TEXTUREACCESS_TARGET, w, h)) {
            // The finished copy is redrawn into the new texture before it is destroyed. If the new
            // texture can't be created, the ARGB8888 one is kept and works the same.
            SDL_SetRenderTarget(renderer_, same);
            SDL_SetTextureBlendMode(made, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(renderer_, made, nullptr, nullptr);
            SDL_DestroyTexture(made);
            made = same;
        }
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetTextureBlendMode(made, *tinted ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return made;
}

// Decides which pictures are drawn from a copy at their exact size. The first loop makes or renews
// copies, DropUnused lets the others go, and the last loop hands the surviving textures to the
// commands.
void UiPainter::PrepareScaled() {
    // A picture is scaled ahead once its drawn size holds for a second frame (one that is
    // being scaled by an animation is drawn directly meanwhile), within a budget of pixels.
    const int64_t budget = 3 * static_cast<int64_t>(width_) * height_;
    int64_t spent = 0;
    for (auto& [key, e] : scaled_) e.used = false;
    const auto& commands = list_.commands();
    copies_.assign(commands.size(), std::nullopt);
    auto& keys = keys_;
    auto& places = places_;
    keys.assign(commands.size(), std::nullopt);
    places.assign(commands.size(), {});
    // The entry each command found or made, so as not to look it up again.
    found_.assign(commands.size(), nullptr);
    // Counted once per Prepare; changedAt_ and movedAt_ both hold values of it.
    ++frame_;
    if (lastKeys_.size() != commands.size()) {  // another list: no history to go by
        lastKeys_.assign(commands.size(), std::nullopt);
        changedAt_.assign(commands.size(), 0);
    }
    for (size_t i = 0; i < commands.size(); ++i) {
        auto& key = keys[i];
        key = ScaledKey(i, &places[i]);
        const bool held = key == lastKeys_[i];
        if (!held) {
            // Set only when there was an earlier key. A picture new to the list thus gets its copy
            // on its second frame, while one whose size or colour changed waits out kSettleFrames.
            if (lastKeys_[i]) changedAt_[i] = frame_;
            lastKeys_[i] = key;
        }
        if (!key) continue;
        const auto& [id, w, h, colour] = *key;
        auto it = scaled_.find(*key);
        // These waits apply to making a copy; one that already exists is used at once.
        if (it == scaled_.end() &&
            (!held || (changedAt_[i] && frame_ - changedAt_[i] < kSettleFrames)))
            continue;
        // The shared copy was counted for the first command and must not be charged to the budget
        // again.
        if (it != scaled_.end() && it->second.used) {  // one picture drawn twice
            found_[i] = &it->second;
            continue;
        }
        const int64_t area = static_cast<int64_t>(w) * h;
        // Goes on rather than stops, so a smaller picture further down may still fit. An older
        // copy refused here stays unmarked and is dropped below.
        if (spent + area > budget) continue;
        spent += area;
        ScaledEntry& e = it != scaled_.end() ? it->second : scaled_[*key];
        e.used = true;
        // found_ holds the entry's address, so scaled_ has to be a map whose entries stay in place
        // while others are added or erased.
        found_[i] = &e;
        // A copy that couldn't be made leaves the texture null; it is tried again on the next
        // frame that wants it.
        if (!e.texture) e.texture = MakeScaled(*key, looks_[i].picture, &e.tinted);
    }
    // Has to come before the last loop, which would otherwise give commands textures about to be
    // destroyed. Entries in found_ are marked used and survive.
    DropUnused(scaled_);
    // A command whose key is new this frame may have found no copy above, while a later command
    // that has held the same key had one made. The second search lets the earlier command share
    // it.
    for (size_t i = 0; i < commands.size(); ++i) {
        if (!keys[i]) continue;
        const ScaledEntry* e = found_[i];
        if (!e) {  // one another command of the same picture and size kept
            auto it = scaled_.find(*keys[i]);
            if (it == scaled_.end()) continue;
            e = &it->second;
        }
        if (!e->texture) continue;
        copies_[i] = places[i];
        copies_[i]->texture = e->texture;
        copies_[i]->tinted = e->tinted;
    }
}

// Gives the window box for a command worth stretching through the scratch texture, or nothing when
// it is better drawn directly. Needs the sizes LookUp found.
std::optional<PresentedFrame::Box> UiPainter::StretchedRect(size_t i) {
    if (!software_) return std::nullopt;
    const DrawCommand& d = list_.commands()[i];
    SDL_FRect dst{};
    int tw = 0, th = 0;
    if (d.kind == DrawCommand::Kind::Picture) {
        if (!d.picture || d.fillMethod != 0 || d.flipX || d.flipY) return std::nullopt;
        if (!looks_[i].picture) return std::nullopt;
        tw = looks_[i].width;
        th = looks_[i].height;
        dst = DrawReplay::PictureRect(d, tw, th);
    } else if (d.kind == DrawCommand::Kind::Text) {
        // An unscaled text is copied pixel for pixel as it is, so there is no stretching to save.
        if (d.scaleX == 1 && d.scaleY == 1) return std::nullopt;
        const TextCache::Entry* e = looks_[i].text;
        if (!e) return std::nullopt;
        tw = e->width;
        th = e->height;
        dst = DrawReplay::TextRect(d, tw, th);
    } else {
        return std::nullopt;
    }
    // Placed as the software renderer places a float rect: each value truncated.
    const PresentedFrame::Box to{static_cast<int>(dst.x), static_cast<int>(dst.y),
                                 static_cast<int>(dst.w), static_cast<int>(dst.h)};
    const int64_t area = static_cast<int64_t>(to.w) * to.h;
    // The box may be at most a quarter of the window: of 1000x2000 pixels, 500x1000 passes and
    // 501x1000 does not. Very small boxes, and those at the texture's own size, are left to the
    // direct draw.
    if (to.empty() || (to.w == tw && to.h == th) || to.w > width_ || to.h > height_ ||
        area < kMinStretchedArea || area * 4 > static_cast<int64_t>(width_) * height_)
        return std::nullopt;
    return to;
}

// Each side keeps the largest size asked for, so one texture serves all the stretches of a frame:
// 300x100 followed by 100x200 gives 300x200. A failed creation leaves scratch_ null, and the next
// call tries again.
SDL_Texture* UiPainter::Scratch(int w, int h) {
    if (scratch_ && w <= scratchW_ && h <= scratchH_) return scratch_;
    if (scratch_) SDL_DestroyTexture(scratch_);
    scratchW_ = std::max(w, scratchW_);
    scratchH_ = std::max(h, scratchH_);
    scratch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 scratchW_, scratchH_);
    if (scratch_) SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_BLEND);
    return scratch_;
}

// Names the tinted texture a command would use, or gives nothing when its colour is opaque white
// or it has no texture. Pictures are told apart by id with an empty text, texts by their content
// and layout with id 0. The size is part of the key, so a picture reloaded larger gets a new tint.
std::optional<UiPainter::TintId> UiPainter::TintKey(size_t i) const {
    const DrawCommand& d = list_.commands()[i];
    const uint32_t colour = ColourOf(d);
    if (colour == 0xffffffff) return std::nullopt;
    if (d.kind == DrawCommand::Kind::Picture && d.picture) {
        if (!looks_[i].picture) return std::nullopt;
        return TintId{looks_[i].id, "", 0, 0, 0, colour, looks_[i].width, looks_[i].height};
    }
    if (d.kind == DrawCommand::Kind::Text && d.text) {
        const TextCache::Entry* e = looks_[i].text;
        if (!e) return std::nullopt;
        return TintId{0, *d.text, d.px, d.wrap, d.align, colour, e->width, e->height};
    }
    return std::nullopt;
}

// Makes the tinted texture at the source's own size the first time it is drawn and keeps it in the
// entry; stretching comes later. Gives null when Prepare made no entry or the texture can't be
// created, and DrawStretched then tints as it stretches.
SDL_Texture* UiPainter::Tinted(SDL_Texture* src, const TintId& key) {
    auto it = tinted_.find(key);
    if (it == tinted_.end()) return nullptr;
    if (it->second.texture) return it->second.texture;
    const auto& [id, name, px, wrap, align, colour, w, h] = key;
    SDL_Texture* made =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!made) return nullptr;
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, made);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(src, &mode);
    SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(src, colour >> 24, (colour >> 16) & 0xff, (colour >> 8) & 0xff);
    SDL_SetTextureAlphaMod(src, colour & 0xff);
    SDL_RenderCopy(renderer_, src, nullptr, nullptr);
    SDL_SetTextureBlendMode(src, mode);
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_NONE);
    it->second.texture = made;
    return made;
}

// Works in two steps: the texture is stretched once into the scratch texture's corner, then copied
// from there to the window pixel for pixel. Scaling is thus paid for once, however many pieces the
// copy is cut into. With `parts` only those boxes are drawn.
void UiPainter::DrawStretched(size_t i, SDL_Texture* tex, const PresentedFrame::Box& to,
                              const std::vector<PresentedFrame::Box>* parts) {
    const DrawCommand& d = list_.commands()[i];
    SDL_Texture* scratch = Scratch(to.w, to.h);
    if (!scratch) return;
    SDL_Color colour = DrawReplay::Colour(d);
    if (auto key = TintKey(i))
        if (SDL_Texture* t = Tinted(tex, *key)) {
            tex = t;
            // The tinted texture already holds the colour, and applying it again would darken it
            // twice.
            colour = {255, 255, 255, 255};
        }
    // The scratch texture may be larger than this stretch, so the copy reads just its top left
    // corner.
    const SDL_Rect at{0, 0, to.w, to.h}, out{to.x, to.y, to.w, to.h};
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);  // its clip comes back with it
    SDL_SetRenderTarget(renderer_, scratch);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(tex, &mode);
    DrawReplay::Tint(tex, colour);  // before the blend mode: it may choose one
    // Replaces what an earlier stretch left in the scratch texture, transparent pixels included.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, tex, nullptr, &at);
    SDL_SetTextureBlendMode(tex, mode);
    SDL_SetRenderTarget(renderer_, target);
    // Its opaque middle blends to its own pixels: that is copied without blending, far cheaper
    // in software, and only the edges around it are blended.
    const PresentedFrame::Box middle = OpaqueMiddle(i, to);
    auto copy = [&](const PresentedFrame::Box& within) {
        const PresentedFrame::Box all = within.Intersect(to);
        if (all.empty()) return;
        const PresentedFrame::Box m = middle.Intersect(all);
        if (m.empty()) {
            // Cut by the clip, with the full rects still passed to the copy, so that the pieces
            // line up with one another.
            const SDL_Rect r{all.x, all.y, all.w, all.h};
            SDL_RenderSetClipRect(renderer_, &r);
            SDL_RenderCopy(renderer_, scratch, &at, &out);
            return;
        }
        // Four strips around the middle, none overlapping, as a pixel blended twice would come out
        // too strong. For a 100x100 box with a middle of 50x40 at 20,30 they are 100x30 above,
        // 100x30 below, 20x40 on the left and 30x40 on the right.
        const PresentedFrame::Box edges[] = {{all.x, all.y, all.w, m.y - all.y},
                                             {all.x, m.y + m.h, all.w, all.y + all.h - m.y - m.h},
                                             {all.x, m.y, m.x - all.x, m.h},
                                             {m.x + m.w, m.y, all.x + all.w - m.x - m.w, m.h}};
        for (const auto& e : edges)
            if (!e.empty()) {
                const SDL_Rect r{e.x, e.y, e.w, e.h};
                SDL_RenderSetClipRect(renderer_, &r);
                SDL_RenderCopy(renderer_, scratch, &at, &out);
            }
        const SDL_Rect r{m.x, m.y, m.w, m.h};
        SDL_RenderSetClipRect(renderer_, &r);
        SDL_SetTextureBlendMode(scratch, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, scratch, &at, &out);
        // Put back at once, since the next strips and the next stretch expect the scratch texture
        // to blend.
        SDL_SetTextureBlendMode(scratch, SDL_BLENDMODE_BLEND);
    };
    // Leaves the clip on the last piece drawn; DrawPrepared sets its own again afterwards.
    if (parts) {
        for (const auto& p : *parts) copy(p);
        return;
    }
    if (middle.empty()) {
        SDL_RenderCopy(renderer_, scratch, &at, &out);
        return;
    }
    // Cut to the clip in effect, which is put back after.
    SDL_Rect clip{0, 0, 0, 0};
    // Asked separately because an empty rect alone would not tell a disabled clip from one that
    // lets nothing through.
    const bool clipped = SDL_RenderIsClipEnabled(renderer_);
    if (clipped) SDL_RenderGetClipRect(renderer_, &clip);
    copy(clipped ? PresentedFrame::Box{clip.x, clip.y, clip.w, clip.h} : to);
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
}

// Tells whether a command cut by a clip gives the very pixels it gives when drawn whole. Where it
// does not, Widened takes the whole command into the region, and DrawPrepared does not cut it
// around a hidden area.
bool UiPainter::ClipsExactly(size_t i) {
    // The stretch is done whole in the scratch texture; the clip cuts only the copy that follows.
    if (stretched_[i]) return true;
    const DrawCommand& d = list_.commands()[i];
    switch (d.kind) {
        case DrawCommand::Kind::Clip:
            return true;
        case DrawCommand::Kind::Picture: {
            if (d.fillMethod == 3) return false;
            if (copies_[i]) return true;
            const Look& look = looks_[i];
            if (!look.picture) return true;  // a plain fill covers the same pixels, cut or not
            // A direct draw qualifies at whole positions and at the texture's own size, where no
            // scaling takes place.
            return d.fillMethod == 0 && !d.flipX && !d.flipY && Whole(d.x) && Whole(d.y) &&
                   d.w == static_cast<float>(look.width) && d.h == static_cast<float>(look.height);
        }
        case DrawCommand::Kind::Raw:
            return false;
        case DrawCommand::Kind::Text: {
            if (!looks_[i].text) return true;
            // Copied pixel for pixel (at whatever position) it cuts exactly; scaled it does not.
            return d.scaleX == 1 && d.scaleY == 1;
        }
    }
    return false;
}

// Turns the comparison into what has to be drawn. A region is worth keeping only if the window
// keeps its old pixels around it and the region stays below half the window; otherwise a default
// Difference is returned.
PresentedFrame::Difference UiPainter::Plan(const PresentedFrame& shown, const std::string& extras,
                                           bool keepsPixels) {
    PresentedFrame::Difference d = shown.Compare(Prepared(extras));
    const PresentedFrame::Difference all;
    if (d.change == PresentedFrame::Change::Region && !keepsPixels) return all;
    if (d.change != PresentedFrame::Change::Region) return d;
    // Widened before the size is tested, because taking in whole commands can push it past half.
    // In a 1000x2000 window a region of 1000x1000 is already too much, while 1000x999 is kept.
    d.region = Widened(d.region);
    if (static_cast<int64_t>(d.region.w) * d.region.h * 2 >= static_cast<int64_t>(width_) * height_)
        return all;
    return d;
}

// Repeats until a pass adds nothing: a box taken in for one command can cut into another that the
// region did not touch before. It ends because the region only grows, and no further than the
// union of the commands' bounds.
PresentedFrame::Box UiPainter::Widened(PresentedFrame::Box region) {
    const auto& commands = list_.commands();
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = 0; i < commands.size(); ++i) {
            const PresentedFrame::Box& b = bounds_[i];
            // A command wholly inside the region is redrawn in full and needs no widening.
            if (!b.Overlaps(region) || b.Intersect(region) == b || ClipsExactly(i)) continue;
            region = region.Union(b);
            grew = true;
        }
    }
    // Bounds carry a margin and may reach past the window, so the result is cut back to it.
    return region.Intersect({0, 0, width_, height_});
}

PresentedFrame::Box UiPainter::BoundsOf(size_t i) const {
    const DrawCommand& d = list_.commands()[i];
    float x = d.x, y = d.y, w = d.w, h = d.h;
    if (d.kind == DrawCommand::Kind::Clip) return {d.clipX, d.clipY, d.clipW, d.clipH};
    if (d.kind == DrawCommand::Kind::Text) {
        // A text is centred on its rect at its laid-out size, which may overflow the rect.
        const TextCache::Entry* e = looks_[i].text;
        if (!e) return {};
        const float tw = e->width * d.scaleX, th = e->height * d.scaleY;
        // For a centred text 80 wide in a rect at 100 with width 50, tx is 100 + (50 - 80) / 2 =
        // 85. The bounds then run from 85 to 165 instead of 100 to 150.
        const float tx = d.align == 0 ? d.x : d.align == 2 ? d.x + d.w - tw : d.x + (d.w - tw) / 2;
        const float ty = d.y + (d.h - th) / 2;
        x = std::min(d.x, tx);
        y = std::min(d.y, ty);
        w = std::max(d.x + d.w, tx + tw) - x;
        h = std::max(d.y + d.h, ty + th) - y;
    }
    // One pixel of margin: edges are blended into their neighbours when not whole pixels.
    const int x0 = static_cast<int>(std::floor(x)) - 1, y0 = static_cast<int>(std::floor(y)) - 1;
    return {x0, y0, static_cast<int>(std::ceil(x + w)) + 1 - x0,
            static_cast<int>(std::ceil(y + h)) + 1 - y0};
}

// Describes the toast, which is not in the command list, for the comparison Plan makes. The fade
// goes in as a byte, so two frames that round to the same opacity give the same string.
std::string UiPainter::Extras(Engine& engine) const {
    auto text = engine.toasts().Current();
    if (!text) return {};
    return *text + '\n' + std::to_string(Byte(ToastFade(engine)));
}

// With 0.125 seconds left this is 0.5; earlier than the last quarter second it is held at 1, and
// past the end at 0.
float UiPainter::ToastFade(Engine& engine) {
    // Fades out over its last quarter second.
    return std::clamp(static_cast<float>((Toasts::kShortSeconds - engine.toasts().Age()) / 0.25),
                      0.f, 1.f);
}

// Tells whether black can be left out under `area` because a picture or fill overwrites it all.
// The first command to overlap decides: anything blended before an opaque cover would mix with
// uncleared pixels. A Clip ahead of it could cut the cover short, so that gives false as well.
bool UiPainter::Covered(const PresentedFrame::Box& area) const {
    const auto& commands = list_.commands();
    for (size_t i = 0; i < commands.size(); ++i) {
        const DrawCommand& d = commands[i];
        if (d.kind == DrawCommand::Kind::Clip) return false;
        if (!bounds_[i].Overlaps(area)) continue;
        if (d.kind != DrawCommand::Kind::Picture || !placed_[i].exact ||
            placed_[i].to.Intersect(area) != area)
            return false;
        // MakeScaled marks a copy tinted only when it is opaque and drawn without blending.
        if (copies_[i]) return copies_[i]->tinted;
        // Drawn directly: a picture with no alpha in full colour is copied unblended (as a
        // plain fill in full colour is), stretched or not.
        if (stretched_[i] || d.a != 255 || d.fillMethod != 0) return false;
        if (!d.picture) return true;
        Uint32 format = 0;
        return looks_[i].picture &&
               SDL_QueryTexture(looks_[i].picture, &format, nullptr, nullptr, nullptr) == 0 &&
               !SDL_ISPIXELFORMAT_ALPHA(format);
    }
    // Nothing overlaps the area, so it has to be cleared.
    return false;
}

// Draws what Prepare laid out: everything, or just `region` on top of the pixels still in the
// window. The region should come from Plan, which has widened it; a scaled command cut at any
// other edge could leave a visible seam. The clip is off again when it returns.
void UiPainter::DrawPrepared(Engine& engine, const PresentedFrame::Box* region) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (!region) {
        // Clearing the window costs as much as copying a picture over all of it.
        if (!Covered({0, 0, width_, height_})) SDL_RenderClear(renderer_);
        for (size_t i = 0; i < list_.commands().size(); ++i) Draw(i);
        SDL_RenderSetClipRect(renderer_, nullptr);
    } else {
        const SDL_Rect only{region->x, region->y, region->w, region->h};
        const auto& commands = list_.commands();
        // What lies under an opaque picture's opaque middle is drawn only around it, where it
        // cuts exactly.
        size_t over = 0;
        // Commands before `over` may skip this box; `over` and those after it are drawn in full.
        const PresentedFrame::Box hidden = Hidden(*region, &over);
        std::vector<PresentedFrame::Box> around;
        if (!hidden.empty()) {
            const PresentedFrame::Box& r = *region;
            around = {{r.x, r.y, r.w, hidden.y - r.y},
                      {r.x, hidden.y + hidden.h, r.w, r.y + r.h - hidden.y - hidden.h},
                      {r.x, hidden.y, hidden.x - r.x, hidden.h},
                      {hidden.x + hidden.w, hidden.y, r.x + r.w - hidden.x - hidden.w, hidden.h}};
        }

        // A filled rect, as SDL_RenderClear ignores the clip and would wipe the pixels to be kept.
        if (!Covered(*region)) SDL_RenderFillRect(renderer_, &only);
        SDL_RenderSetClipRect(renderer_, &only);
        PresentedFrame::Box clip = *region;
        std::vector<PresentedFrame::Box> parts;
        for (size_t i = 0; i < commands.size(); ++i) {
            const DrawCommand& d = commands[i];
            if (d.kind == DrawCommand::Kind::Clip) {
                // Handled here rather than through Draw, which would set the command's own rect
                // and let later commands draw outside the region. While the clip is empty, the
                // commands up to the next Clip are skipped.
                clip = bounds_[i].Intersect(*region);
                const SDL_Rect r{clip.x, clip.y, clip.w, clip.h};
                if (!clip.empty()) SDL_RenderSetClipRect(renderer_, &r);
            } else if (!clip.empty() && bounds_[i].Overlaps(clip)) {
                // Drawn whole when it is the hiding picture or lies above it, when it does not
                // reach the hidden box, or when cutting it would change its pixels.
                if (i >= over || !bounds_[i].Overlaps(hidden) || !ClipsExactly(i)) {
                    Draw(i);
                    continue;
                }
                parts.clear();
                for (const auto& a : around) {
                    const PresentedFrame::Box p = a.Intersect(clip).Intersect(bounds_[i]);
                    if (!p.empty()) parts.push_back(p);
                }
                // No pieces left means the command is wholly hidden, so it is not drawn.
                if (!parts.empty()) Draw(i, &parts);
                // Drawing in pieces moved the clip; the next command needs the one in effect
                // before.
                const SDL_Rect r{clip.x, clip.y, clip.w, clip.h};
                SDL_RenderSetClipRect(renderer_, &r);
            }
        }
        // Drops the clip of the last Clip command, which must not cut the toast.
        SDL_RenderSetClipRect(renderer_, &only);
    }
    DrawToast(engine);
    SDL_RenderSetClipRect(renderer_, nullptr);
    raws_->Sweep();
}

// Finds the opaque box that spares the most drawing beneath it and sets `over` to the index of its
// command. The box is empty, and `over` left alone, when nothing would be spared.
PresentedFrame::Box UiPainter::Hidden(const PresentedFrame::Box& region, size_t* over) const {
    const auto& commands = list_.commands();
    PresentedFrame::Box best;
    int64_t bestSaved = 0;
    PresentedFrame::Box clip = region;
    for (size_t k = 0; k < commands.size(); ++k) {
        const DrawCommand& d = commands[k];
        if (d.kind == DrawCommand::Kind::Clip) clip = bounds_[k].Intersect(region);
        // Only a picture copied pixel for pixel in full colour (from a copy scaled ahead, or
        // stretched first) shows its own opaque pixels whatever lies under them.
        if (!(copies_[k] || stretched_[k])) continue;
        const PresentedFrame::Box opaque = OpaqueMiddle(k, placed_[k].to).Intersect(clip);
        if (opaque.empty()) continue;
        // Sums the pixels of earlier commands under the box: two that fill a 100x100 box count
        // 20,000. Bounds stand in for the real shapes, so this is an estimate for choosing the
        // best box.
        int64_t saved = 0;
        for (size_t j = 0; j < k; ++j)
            if (commands[j].kind != DrawCommand::Kind::Clip) {
                const PresentedFrame::Box b = bounds_[j].Intersect(opaque);
                saved += static_cast<int64_t>(b.w) * b.h;
            }
        if (saved > bestSaved) {
            bestSaved = saved;
            best = opaque;
            *over = k;
        }
    }
    return best;
}

// Gives the part of a drawn picture, in window pixels, that is sure to be opaque. DrawStretched
// copies it without blending and Hidden leaves out what lies under it, so it must err on the small
// side.
PresentedFrame::Box UiPainter::OpaqueMiddle(size_t i, const PresentedFrame::Box& to) const {
    const DrawCommand& d = list_.commands()[i];
    if (d.kind != DrawCommand::Kind::Picture || !d.picture || d.a != 255) return {};
    const SDL_Rect o = pictures_->OpaqueOf(*d.picture);
    const int sw = looks_[i].width, sh = looks_[i].height;
    // One texture pixel is given up on each side, so an opaque rect of two or fewer has nothing
    // left.
    if (o.w <= 2 || o.h <= 2 || sw <= 0 || sh <= 0 || to.empty()) return {};
    // Each pixel drawn samples the nearest texture pixel: one texture pixel in from the opaque
    // rect's edges, then one drawn pixel more, is sure to sample inside it. At the texture's
    // own edges every drawn pixel samples inside.
    auto in = [](int a, int b, int src, int dst, int* lo, int* hi) {
        *lo =
            a == 0 ? 0 : static_cast<int>((static_cast<int64_t>(a + 1) * dst + src - 1) / src) + 1;
        *hi = b == src ? dst : static_cast<int>(static_cast<int64_t>(b - 1) * dst / src) - 1;
    };
    int x0, x1, y0, y1;
    // For opaque columns 10 to 90 of a 100 wide texture drawn 50 wide, the low edge is 6 + 1 = 7
    // and the high edge 44 - 1 = 43, against an exact 5 and 45.
    in(o.x, o.x + o.w, sw, to.w, &x0, &x1);
    in(o.y, o.y + o.h, sh, to.h, &y0, &y1);
    if (x1 <= x0 || y1 <= y0) return {};
    return {to.x + x0, to.y + y0, x1 - x0, y1 - y0};
}

// Draws one command in the way Prepare chose. With `parts` it is drawn once under each part's
// clip, and the last of these stays set for the caller to replace.
void UiPainter::Draw(size_t i, const std::vector<PresentedFrame::Box>* parts) {
    if (parts && !stretched_[i]) {  // a stretched one is stretched once for all its parts
        for (const auto& p : *parts) {
            const SDL_Rect r{p.x, p.y, p.w, p.h};
            SDL_RenderSetClipRect(renderer_, &r);
            Draw(i);
        }
        return;
    }
    const DrawCommand& d = list_.commands()[i];
    switch (d.kind) {
        case DrawCommand::Kind::Clip:
            DrawReplay::Clip(renderer_, d);
            break;
        case DrawCommand::Kind::Picture:
            if (const auto& s = copies_[i]) {
                // The list's command stays untouched; the altered one has the copy's whole-pixel
                // rect. That rect is already fitted, so preserveAspect is turned off to keep it
                // from being fitted again.
                DrawCommand at = d;
                at.x = static_cast<float>(s->x);
                at.y = static_cast<float>(s->y);
                at.w = static_cast<float>(s->w);
                at.h = static_cast<float>(s->h);
                at.preserveAspect = false;
                if (s->tinted) at.r = at.g = at.b = at.a = 255;  // the copy holds it
                DrawReplay::Picture(renderer_, at, s->texture);
            } else if (const auto& to = stretched_[i]) {
                DrawStretched(i, looks_[i].picture, *to, parts);
            } else if (d.picture) {
                // The picture cache gets pointers to this copy's colour and may change it; the
                // list keeps the colour that the comparisons use.
                DrawCommand tinted = d;
                SDL_Texture* tex =
                    pictures_->Tinted(*d.picture, d.w, d.h, &tinted.r, &tinted.g, &tinted.b);
                DrawReplay::Picture(renderer_, tinted, tex);
            } else {
                DrawReplay::Picture(renderer_, d, nullptr);
            }
            break;
        case DrawCommand::Kind::Raw:
            if (SDL_Texture* tex = raws_->Get(*d.raw)) DrawReplay::Raw(renderer_, d, tex);
            break;
        case DrawCommand::Kind::Text:
            if (const TextCache::Entry* e = looks_[i].text) {
                if (const auto& to = stretched_[i])
                    DrawStretched(i, e->texture, *to, parts);
                else
                    DrawReplay::Text(renderer_, d, e->texture, e->width, e->height);
            }
            break;
    }
}

// Lays the toast out in reference units times vp_.scale: at a scale of 0.5 the text is 22 pixels
// high, wraps at 450 and has 24 by 14 pixels of padding. It is drawn last, over the commands.
void UiPainter::DrawToast(Engine& engine) {
    auto text = engine.toasts().Current();
    if (!text) return;
    const float fade = ToastFade(engine);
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
    // Each row is a corner's centre and the angle its arc starts at. As y grows downwards, -90
    // degrees points up and the arcs run clockwise from the top right corner.
    const float corners[4][3] = {{box.x + box.w - r, box.y + r, -90.f},
                                 {box.x + box.w - r, box.y + box.h - r, 0.f},
                                 {box.x + r, box.y + box.h - r, 90.f},
                                 {box.x + r, box.y + r, 180.f}};
    for (auto& k : corners)
        for (int i = 0; i <= 8; ++i) {
            // Nine points 11.25 degrees apart make a quarter turn; four corners give 36 points
            // around the hub at index 0.
            const float th = (k[2] + i * 90.f / 8) * kPi / 180.f;
            vertex(k[0] + r * std::cos(th), k[1] + r * std::sin(th));
        }
    std::vector<int> idx;
    const int n = static_cast<int>(verts.size()) - 1;
    // The remainder closes the ring: the last point, 36, is joined to 36 % 36 + 1 = 1.
    for (int i = 1; i <= n; ++i) idx.insert(idx.end(), {0, i, i % n + 1});
    // DrawPrepared turned blending off, and without it the pill's alpha would not let the picture
    // beneath show through.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, verts.data(), static_cast<int>(verts.size()), idx.data(),
                       static_cast<int>(idx.size()));
    SDL_FRect dst{cx - e->width / 2.f, cy - e->height / 2.f, static_cast<float>(e->width),
                  static_cast<float>(e->height)};
    // The texture belongs to the text cache and keeps the colour and alpha of whatever drew it
    // last, so both are set here.
    SDL_SetTextureColorMod(e->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(e->texture, Byte(fade));
    SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
}
