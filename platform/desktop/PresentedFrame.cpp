/*
 * Works out which pixels of a new frame differ from the last one remembered. Compare pairs the
 * commands by index, marks the alike ones in alike_ and joins the old and new bounds of the others
 * into one region. Remember then stores the frame, and skips the string and texture copies for
 * marked entries if the serial shows it is the frame just compared. For that saving, Compare has
 * to run before Remember with the same nonzero serial; without it the entries are refreshed in
 * full.
 */
#include "platform/desktop/PresentedFrame.h"

#include <algorithm>

#include "platform/ui/Texture.h"

namespace {
// The fields that say where a command goes before it is rounded to whole pixels.
bool SamePlace(const DrawCommand& a, const DrawCommand& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h && a.fillAmount == b.fillAmount &&
           a.scaleX == b.scaleX && a.scaleY == b.scaleY;
}

// Every other field but the pointers, which are compared through what they point at.
bool SameValues(const DrawCommand& a, const DrawCommand& b) {
    return a.kind == b.kind && a.clipX == b.clipX && a.clipY == b.clipY && a.clipW == b.clipW &&
           a.clipH == b.clipH && a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a &&
           a.flipX == b.flipX && a.flipY == b.flipY && a.preserveAspect == b.preserveAspect &&
           a.fillMethod == b.fillMethod && a.fillOrigin == b.fillOrigin &&
           a.rawWidth == b.rawWidth && a.rawHeight == b.rawHeight && a.px == b.px &&
           a.wrap == b.wrap && a.align == b.align;
}
}  // namespace

bool PresentedFrame::Same(const Entry& e, const DrawCommand& d, const Placed& placed) {
    if (!SameValues(e.command, d)) return false;
    // Placed at the same whole pixels, a rect that moved by less draws the same.
    if (placed.exact && e.placed.exact ? placed != e.placed : !SamePlace(e.command, d))
        return false;
    // A null picture and an empty path are both stored as an empty string; this flag keeps them
    // apart.
    if (e.hasPicture != (d.picture != nullptr)) return false;
    if (d.picture && e.picture != *d.picture) return false;
    if (d.text && e.text != *d.text) return false;
    if (d.raw) {
        // An expired handle never matches: a new texture may sit where the old one was.
        const std::shared_ptr<Texture>& t = *d.raw;
        std::shared_ptr<Texture> was = e.raw.lock();
        // The version catches new pixels put into the same Texture object. A null handle counts as
        // changed each time.
        if (!t || was != t || e.rawVersion != t->version) return false;
    }
    return true;
}

bool PresentedFrame::Box::Overlaps(const Box& o) const {
    return !Intersect(o).empty();
}

// An empty box adds nothing, so Compare can start from a default region without stretching it to
// 0, 0. For example, {10, 10, 5, 5} and {20, 12, 10, 4} give {10, 10, 20, 6}.
PresentedFrame::Box PresentedFrame::Box::Union(const Box& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    return {x0, y0, std::max(x + w, o.x + o.w) - x0, std::max(y + h, o.y + o.h) - y0};
}

// Boxes that merely touch share no pixel: {0, 0, 10, 10} and {10, 0, 5, 5} have x0 = x1 = 10 and
// give an empty box.
PresentedFrame::Box PresentedFrame::Box::Intersect(const Box& o) const {
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Commands are matched by position in the list, so one added or removed changes the count and
// yields Everything, the default of Difference.
PresentedFrame::Difference PresentedFrame::Compare(const Frame& f) const {
    Difference all;
    const size_t n = f.commands.size();
    if (!valid_ || f.width != width_ || f.height != height_ || f.extra != extra_ ||
        n != entries_.size() || f.bounds.size() != n || f.ways.size() != n ||
        (!f.placed.empty() && f.placed.size() != n))
        return all;
    Difference d{Change::None, {}};
    // Its exact flag is false, so a frame without placements is compared by its float rects.
    const Placed loose;
    comparedSerial_ = f.serial;
    alike_.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const Entry& e = entries_[i];
        if (Same(e, f.commands[i], f.placed.empty() ? loose : f.placed[i]) &&
            e.bounds == f.bounds[i] && e.way == f.ways[i]) {
            alike_[i] = 1;
            continue;
        }
        // A changed clip is not narrowed to a region. Old and new kinds are both tested, so a
        // command that becomes a clip, or stops being one, counts too. Entries not reached stay
        // unmarked in alike_, and Remember copies them in full.
        if (f.commands[i].kind == DrawCommand::Kind::Clip ||
            e.command.kind == DrawCommand::Kind::Clip)
            return all;
        d.change = Change::Region;
        // The old bounds are needed to clear what the command covered before, the new ones to draw
        // it where it is now.
        d.region = d.region.Union(e.bounds).Union(f.bounds[i]);
    }
    // Only pixels inside the output matter. In a 540x960 frame, {-20, 0, 30, 10} is cut to {0, 0,
    // 10, 10}; a change wholly outside leaves nothing to draw.
    if (d.change == Change::Region) {
        d.region = d.region.Intersect({0, 0, f.width, f.height});
        if (d.region.empty()) d.change = Change::None;
    }
    return d;
}

void PresentedFrame::Remember(const Frame& f) {
    // Entries the comparing found alike hold the same texts and textures already.
    const bool compared = f.serial != 0 && f.serial == comparedSerial_ && valid_ &&
                          alike_.size() == f.commands.size() && entries_.size() == alike_.size();
    // The marks are used for one Remember only: once the entries are rewritten they no longer
    // describe a comparison with them.
    comparedSerial_ = 0;
    valid_ = true;
    width_ = f.width;
    height_ = f.height;
    extra_ = f.extra;
    const auto& commands = f.commands;
    entries_.resize(commands.size());
    for (size_t i = 0; i < commands.size(); ++i) {
        const DrawCommand& d = commands[i];
        Entry& e = entries_[i];
        // A command without bounds is taken to cover the whole frame, so too much is redrawn
        // rather than too little.
        e.bounds = i < f.bounds.size() ? f.bounds[i] : Box{0, 0, f.width, f.height};
        e.way = i < f.ways.size() ? f.ways[i] : 0;
        e.placed = i < f.placed.size() ? f.placed[i] : Placed{};
        e.command = d;
        e.command.picture = nullptr;
        e.command.text = nullptr;
        e.command.raw = nullptr;
        // The skip comes after the command and placement are stored, since an alike entry may
        // still have moved by a fraction of a pixel. Only the owned strings and the texture handle
        // can be left as they are.
        if (compared && alike_[i]) continue;
        e.hasPicture = d.picture != nullptr;
        // Most entries hold what they held: compared first, they are copied only when not.
        if (!d.picture)
            e.picture.clear();
        else if (e.picture != *d.picture)
            e.picture = *d.picture;
        if (!d.text)
            e.text.clear();
        else if (e.text != *d.text)
            e.text = *d.text;
        if (d.raw && *d.raw) {
            e.raw = *d.raw;
            e.rawVersion = (*d.raw)->version;
        } else {
            e.raw.reset();
            e.rawVersion = 0;
        }
    }
}
