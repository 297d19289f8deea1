#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/desktop/DrawList.h"
#include "platform/desktop/PresentedFrame.h"
#include "platform/desktop/ReferenceViewport.h"
#include "platform/desktop/TextCache.h"

struct SDL_Renderer;
struct SDL_Texture;
class Engine;
class PictureCache;
class RawTextureCache;

// Draws the widget trees of the loaded scenes into an SDL renderer, as DrawList decides them,
// with textures of its own caches; the current toast goes on top. The 1080x1920 reference
// space is fitted and letterboxed.
class UiPainter {
  public:
    UiPainter(SDL_Renderer* renderer, const std::string& contentDir);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // Clears the target of w x h pixels and draws everything.
    void Paint(Engine& engine, int width, int height);
    // Paint in two halves, so that a caller can look at the frame before drawing it: the
    // draw list for w x h pixels, then the drawing of that list.
    // Drawing again only `region` (pixels outside it are left as they are) needs a target that
    // keeps its pixels between frames.
    void Prepare(int width, int height);
    void DrawPrepared(Engine& engine, const PresentedFrame::Box* region = nullptr);
    const DrawList& list() const { return list_; }
    // The pixels each command of the prepared list covers (a text's as laid out).
    const std::vector<PresentedFrame::Box>& bounds() const { return bounds_; }
    // `region` grown until it cuts through no command that would draw differently cut: a
    // scaled texture samples other source pixels when clipped, a plain fill does not.
    PresentedFrame::Box Widened(PresentedFrame::Box region);
    // The prepared frame as PresentedFrame compares it; a picture drawn from its scaled copy
    // is drawn another way than one drawn directly.
    PresentedFrame::Frame Prepared(const std::string& extras) const {
        return {list_.commands(), bounds_, ways_, placed_, width_, height_, extras, frame_};
    }
    // What to draw of the prepared frame on a target that shows `shown`: nothing, a region
    // (only on a target that keeps its pixels between frames), or everything.
    PresentedFrame::Difference Plan(const PresentedFrame& shown, const std::string& extras,
                                    bool keepsPixels);
    // What the frame draws besides the list (the toast and its fade), as a comparable string.
    std::string Extras(Engine& engine) const;
    const ReferenceViewport& viewport() const { return vp_; }
    size_t cachedTexts() const;

  private:
    // Each command's texture, looked up once a frame: a picture's at its drawn size, with its
    // size, or a text's.
    struct Look {
        SDL_Texture* picture = nullptr;
        int id = 0;  // the picture's number in the cache
        int width = 0, height = 0;
        const TextCache::Entry* text = nullptr;
    };
    void LookUp();
    // Draws command i, or only its `parts` (where it cuts exactly), each in the clip in effect.
    void Draw(size_t i, const std::vector<PresentedFrame::Box>* parts = nullptr);
    // The largest rect of `region` that an opaque picture (its index in *over) covers with
    // opaque pixels of its own, chosen by how much of what lies under it goes undrawn; empty
    // when there is none.
    PresentedFrame::Box Hidden(const PresentedFrame::Box& region, size_t* over) const;
    // The pixels of `to` that picture command i, copied or stretched whole to `to`, is sure to
    // fill with opaque pixels of its own; empty when there are none to speak of.
    PresentedFrame::Box OpaqueMiddle(size_t i, const PresentedFrame::Box& to) const;
    PresentedFrame::Box BoundsOf(size_t i) const;
    // Whether the first command drawn over `area` fills all of it with opaque pixels of its
    // own, so that the black under it is never seen.
    bool Covered(const PresentedFrame::Box& area) const;
    // Where the software renderer puts command i's pixels, when it rounds its rect to whole
    // pixels whatever lies beyond them.
    PresentedFrame::Placed PlacedOf(size_t i) const;
    bool ClipsExactly(size_t i);
    // A large picture drawn at another size than its own is scaled once to its drawn size, in
    // its drawn colour, and then copied pixel for pixel: cheaper each frame (a copy with no
    // transparent pixel is copied without blending), and exact when cut to a region.
    struct Scaled {
        SDL_Texture* texture = nullptr;
        int x = 0, y = 0, w = 0, h = 0;
        bool tinted = false;  // holds the command's colour
    };
    // Picture (its number in the cache), drawn width and height, colour (0xRRGGBBAA).
    using ScaledId = std::tuple<int, int, int, uint32_t>;
    std::optional<ScaledId> ScaledKey(size_t i, Scaled* place) const;
    void PrepareScaled();
    // Scales the picture, from `src`, into a new texture; *tinted says whether the colour went
    // in too.
    SDL_Texture* MakeScaled(const ScaledId& key, SDL_Texture* src, bool* tinted);
    // In software a picture or text being scaled by an animation (its drawn size changed in
    // the last kSettleFrames, its colour not in the last frame) is stretched unblended, in its
    // colour, into a scratch texture and then blended pixel for pixel: the same samples and
    // the same blend (to rounding) at about half the cost of a scaled blend, and exact when
    // cut to a region. Only large ones (each costs a change of target), none over a quarter of
    // the window (the scratch texture stays as large as the largest). Anything else is drawn
    // as before: directly, or from a copy once it holds still.
    static constexpr int kMinStretchedArea = 64 * 64;
    struct Placed {
        PresentedFrame::Box rect;  // where it would be stretched to, empty if it would not be
        uint32_t colour = 0;
        bool operator==(const Placed&) const = default;
    };
    std::vector<std::optional<Placed>> lastPlaces_;
    std::vector<uint64_t> movedAt_;
    std::optional<PresentedFrame::Box> StretchedRect(size_t i);
    void DrawStretched(size_t i, SDL_Texture* tex, const PresentedFrame::Box& to,
                       const std::vector<PresentedFrame::Box>* parts = nullptr);
    SDL_Texture* Scratch(int w, int h);
    // A picture or text in a colour, at its own size, for stretching without a tint (tinting
    // while stretching costs several times a plain stretch): by path or text, text size, wrap,
    // alignment, colour (0xRRGGBBAA) and texture size; a picture by its number in the cache
    // and no text.
    using TintId = std::tuple<int, std::string, int, int, int, uint32_t, int, int>;
    std::optional<TintId> TintKey(size_t i) const;
    SDL_Texture* Tinted(SDL_Texture* src, const TintId& key);
    struct TintEntry {
        SDL_Texture* texture = nullptr;
        bool used = false;
    };
    std::map<TintId, TintEntry> tinted_;
    void DrawToast(Engine& engine);
    static float ToastFade(Engine& engine);

    SDL_Renderer* renderer_;
    ReferenceViewport vp_;
    int width_ = 0, height_ = 0;
    DrawList list_;
    std::vector<PresentedFrame::Box> bounds_;
    std::vector<Look> looks_;
    std::vector<PresentedFrame::Placed> placed_;
    struct ScaledEntry {
        SDL_Texture* texture = nullptr;
        bool tinted = false;
        bool used = false;
    };
    std::map<ScaledId, ScaledEntry> scaled_;
    // Per command of a list as long as the last: the picture it drew last frame, and the frame
    // it last drew something else (an animated size or colour). Such a command is drawn
    // stretched until it has held still for kSettleFrames: scaling ahead each size it holds
    // for two frames of an animation only to drop it costs more than it saves.
    static constexpr uint64_t kSettleFrames = 30;
    std::vector<std::optional<ScaledId>> lastKeys_;
    std::vector<std::optional<ScaledId>> keys_;  // this frame's, kept for their capacity
    std::vector<Scaled> places_;
    std::vector<ScaledEntry*> found_;
    std::vector<uint64_t> changedAt_;
    uint64_t frame_ = 0;
    bool software_ = false;      // whether the target's pixels can be read back cheaply
    uint32_t windowFormat_ = 0;  // of the window the software renderer draws into, if any
    std::vector<uint8_t> ways_;  // 1 for a command drawn from a scaled copy, 2 stretched
    std::vector<std::optional<PresentedFrame::Box>> stretched_;  // where each stretched one goes
    SDL_Texture* scratch_ = nullptr;
    int scratchW_ = 0, scratchH_ = 0;
    std::vector<std::optional<Scaled>> copies_;  // the scaled copy each command is drawn from
    std::unique_ptr<PictureCache> pictures_;
    std::unique_ptr<TextCache> texts_;
    std::unique_ptr<RawTextureCache> raws_;
};
