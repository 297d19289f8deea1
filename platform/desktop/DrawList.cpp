/*
 * Flattens the widget trees of the scenes into one list of DrawCommands in paint order, measured
 * in window pixels. Build empties the list and hands each root to Node, which carries the group
 * alpha and the clip in force down the recursion. For an object with something to draw, Node gets
 * the pixel rect from Place and passes it to one of the Add methods, which go through Push so that
 * whatever rounds to transparent is dropped. An object's own graphics are added before its
 * children's, so the children paint over them.
 */
#include "platform/desktop/DrawList.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputSystem.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

uint8_t Byte(float v) {
    // The clamp keeps an out-of-range colour from wrapping round in the cast; lround takes halves
    // away from zero, so 0.5 gives 127.5 and then 128.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

}  // namespace

struct DrawList::Placement {
    DrawCommand at;        // the rect in pixels and the flips
    // A side whose local size is 0 gets scale 0, which makes AddText skip the object. Mirroring is
    // told by the flips, not by a sign here.
    float scaleX, scaleY;  // the object's accumulated scale (world size / local size)
};

void DrawList::Build(const ReferenceViewport& vp) {
    vp_ = vp;
    commands_.clear();
    // Nothing strays into the bars: the stage is the clip restored after a mask.
    const Clip stage{static_cast<int>(std::lround(vp_.offsetX)),
                     static_cast<int>(std::lround(vp_.offsetY)),
                     static_cast<int>(std::lround(ReferenceViewport::kWidth * vp_.scale)),
                     static_cast<int>(std::lround(ReferenceViewport::kHeight * vp_.scale))};
    for (GameObject* root : InputSystem::SortedRoots()) Node(root, 1.f, stage);
}

DrawList::Placement DrawList::Place(GameObject* go) const {
    RectTransform* rt = go->rectTransform();
    Rect r = rt->rect();
    Vector2 a = rt->TransformPoint({r.x, r.y});
    Vector2 b = rt->TransformPoint({r.xMax(), r.yMax()});
    // Under a mirroring transform the local minimum corner can land beyond the maximum one, so the
    // corners are sorted for the rect, and their unsorted order gives the flips below.
    const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    Placement p{
        {}, r.width != 0 ? (x1 - x0) / r.width : 0, r.height != 0 ? (y1 - y0) / r.height : 0};
    p.at.x = vp_.PixelX(x0);
    // The largest y is the top edge: y grows upwards in the tree's space and downwards in pixels.
    p.at.y = vp_.PixelY(y1);
    p.at.w = (x1 - x0) * vp_.scale;
    p.at.h = (y1 - y0) * vp_.scale;
    p.at.flipX = a.x > b.x;
    p.at.flipY = a.y > b.y;
    return p;
}

void DrawList::Node(GameObject* go, float alpha, const Clip& clip) {
    if (!go->activeSelf() || go->IsDestroyed()) return;
    bool masks = false;
    // A pass of its own, because a group may stand after the graphics it fades in the component
    // list. Nested groups multiply: 0.5 inside 0.5 leaves 0.25.
    for (auto& c : go->components()) {
        if (!c->enabled() || c->IsDestroyed()) continue;
        if (c->role() == Component::Role::CanvasGroup)
            alpha *= static_cast<const CanvasGroup*>(c.get())->alpha;
        else if (c->role() == Component::Role::RectMask)
            masks = true;
    }
    if (alpha <= 0.f) return;  // nothing under a transparent group shows
    // Worked out at most once per object, and not at all for one that neither draws nor masks
    // children.
    std::optional<Placement> place;
    for (auto& c : go->components()) {
        if (!c->enabled() || c->IsDestroyed()) continue;
        Component* comp = c.get();
        switch (comp->role()) {
            case Component::Role::Image:
                if (!place) place = Place(go);
                AddImage(*static_cast<Image*>(comp), *place, alpha);
                break;
            case Component::Role::RawImage:
                if (!place) place = Place(go);
                AddRawImage(*static_cast<RawImage*>(comp), *place, alpha);
                break;
            case Component::Role::Text:
                if (!place) place = Place(go);
                AddText(*static_cast<Text*>(comp), *place, alpha);
                break;
            default:
                break;
        }
    }
    if (go->children().empty()) return;
    Clip inner = clip;
    if (masks) {
        if (!place) place = Place(go);
        // Rounded outwards so that partly covered edge pixels stay visible, then cut to the outer
        // clip. A mask at x 10.4 that is 20.2 wide spans pixels 10 to 31, a width of 21.
        const int x0 = std::max(static_cast<int>(std::floor(place->at.x)), clip.x);
        const int y0 = std::max(static_cast<int>(std::floor(place->at.y)), clip.y);
        const int x1 =
            std::min(static_cast<int>(std::ceil(place->at.x + place->at.w)), clip.x + clip.w);
        const int y1 =
            std::min(static_cast<int>(std::ceil(place->at.y + place->at.h)), clip.y + clip.h);
        inner = {x0, y0, x1 - x0, y1 - y0};
        // An empty overlap hides the whole subtree. Returning before the Clip command leaves the
        // outer clip in force, so there is nothing to restore.
        if (inner.w <= 0 || inner.h <= 0) return;
        AddClip(inner);
    }
    for (size_t i = 0; i < go->children().size(); ++i) Node(go->Child(i), alpha, inner);
    // Without this the siblings drawn next would still be cut to this object's mask.
    if (masks) AddClip(clip);
}

void DrawList::AddClip(const Clip& c) {
    DrawCommand d;
    d.kind = DrawCommand::Kind::Clip;
    d.clipX = c.x;
    d.clipY = c.y;
    d.clipW = c.w;
    d.clipH = c.h;
    commands_.push_back(d);
}

DrawCommand* DrawList::Push(const Placement& p, DrawCommand::Kind kind, Color c, float alpha) {
    // Tested after rounding: an opaque colour at alpha 0.001 comes to 0.255, rounds to 0 and adds
    // no command.
    const uint8_t a = Byte(c.a * alpha);
    if (a == 0) return nullptr;
    DrawCommand& d = commands_.emplace_back(p.at);
    d.kind = kind;
    d.r = Byte(c.r);
    d.g = Byte(c.g);
    d.b = Byte(c.b);
    d.a = a;
    // Points into commands_, so it holds only until the next command is added; the Add methods
    // finish filling it in before they return.
    return &d;
}

void DrawList::AddImage(const Image& img, const Placement& p, float alpha) {
    if (p.at.w <= 0 || p.at.h <= 0) return;
    const float amount = img.fillMethod == FillMethod::None ? 1.f : Mathf::Clamp01(img.fillAmount);
    if (amount <= 0.f) return;
    DrawCommand* d = Push(p, DrawCommand::Kind::Picture, img.color, alpha);
    if (!d) return;
    if (img.sprite && !img.sprite->path.empty()) d->picture = &img.sprite->path;
    d->preserveAspect = img.preserveAspect;
    // A full amount goes out as method 0, so that DrawReplay draws the whole picture without a cut
    // or a radial fan.
    d->fillMethod = amount < 1.f ? static_cast<int>(img.fillMethod) : 0;
    d->fillAmount = amount;
    d->fillOrigin = img.fillOrigin;
}

void DrawList::AddRawImage(const RawImage& img, const Placement& p, float alpha) {
    if (p.at.w <= 0 || p.at.h <= 0) return;
    const auto& t = img.texture;
    if (t && (t->width <= 0 || t->height <= 0)) return;
    // Without a texture it shows as a plain rect, as an empty image does.
    DrawCommand* d =
        Push(p, t ? DrawCommand::Kind::Raw : DrawCommand::Kind::Picture, img.color, alpha);
    if (!d || !t) return;
    // `t` is a reference, so this is the address of the widget's own member, not of a local that
    // ends with the call.
    d->raw = &t;
    d->rawWidth = t->width;
    d->rawHeight = t->height;
}

void DrawList::AddText(const Text& text, const Placement& p, float alpha) {
    if (text.text.empty() || p.scaleX <= 0 || p.scaleY <= 0) return;
    DrawCommand* d = Push(p, DrawCommand::Kind::Text, text.color, alpha);
    if (!d) return;
    d->text = &text.text;
    // Laid out at the unscaled size, then scaled with the object, so pop-in animations reuse
    // one texture.
    d->px = static_cast<int>(std::lround(text.fontSize * vp_.scale));
    // Dividing by the object's scale gives back its unscaled width in pixels: a rect 200 wide at
    // object scale 0.5 and viewport scale 2 has w 200, and wraps at 400.
    d->wrap = std::max(0, static_cast<int>(std::lround(p.at.w / p.scaleX)));
    d->align = text.alignment == TextAlign::Left ? 0 : text.alignment == TextAlign::Right ? 2 : 1;
    // An unscaled object's scale comes out of the division a rounding error off 1, which
    // would draw its text one pixel narrower, scaled.
    auto snap = [](float s) { return std::fabs(s - 1.f) < 1e-4f ? 1.f : s; };
    d->scaleX = snap(p.scaleX);
    d->scaleY = snap(p.scaleY);
}
