/*
 * Draws the tracing page in software into an RGBA buffer and uploads it as a texture. SetLetter
 * paints what stays the same for a letter, the writing lines and the faint shape, into base_. Show
 * copies base_ to pixels_ and adds finished strokes, the guide and the ink so far, while Extend
 * only paints more ink on top. Lines, dots and arrows all come down to Capsule, which takes letter
 * box units and scales them to pixels. SetLetter has to come before Show or Extend can draw a
 * stroke.
 */
#include "drawing/TracingPicture.h"

#include <algorithm>
#include <cmath>

#include "framework/Palette.h"

namespace {
// The point at `distance` along the stroke and the direction there.
void Along(const std::vector<Vector2>& s, float distance, Vector2* at, Vector2* dir) {
    float walked = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        const float seg = Vector2::Distance(s[i - 1], s[i]);
        // Repeated points are skipped, as the direction below divides by the segment's length.
        if (seg <= 0) continue;
        // The last segment also takes distances past the end, which rounding can give; the clamp
        // then returns its end point. A stroke of a single point never gets here and falls through
        // to the default direction.
        if (walked + seg >= distance || i + 1 == s.size()) {
            const float t = std::clamp((distance - walked) / seg, 0.f, 1.f);
            *at = Vector2::Lerp(s[i - 1], s[i], t);
            *dir = (s[i] - s[i - 1]) * (1.f / seg);
            return;
        }
        walked += seg;
    }
    *at = s.empty() ? Vector2{0, 0} : s.back();
    *dir = {1, 0};
}

float StrokeLength(const std::vector<Vector2>& s) {
    float n = 0;
    for (size_t i = 1; i < s.size(); ++i) n += Vector2::Distance(s[i - 1], s[i]);
    return n;
}

constexpr float kLines[] = {0.12f, 0.42f, 0.80f};  // cap or ascender, x-height, baseline
}  // namespace

TracingPicture::TracingPicture(int size) : size_(size), texture_(std::make_shared<Texture>()) {
    // Four bytes per pixel, all 255, give opaque white.
    base_.assign(static_cast<size_t>(size_) * size_ * 4, 255);
    pixels_ = base_;
    Upload();
}

// Paints every pixel by its distance to the segment a-b, which gives a line with round ends, or a
// disc when a equals b.
void TracingPicture::Capsule(std::vector<uint8_t>& px, Vector2 a, Vector2 b, float radius,
                             Color c) const {
    const float k = static_cast<float>(size_);
    a = a * k;
    b = b * k;
    const float r = radius * k;
    // The box reaches one pixel past the radius to hold the soft rim and is cut to the image, so
    // points near or outside the edge never write out of bounds. x1 and y1 are exclusive.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - r - 1)));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - r - 1)));
    const int x1 = std::min(size_, static_cast<int>(std::ceil(std::max(a.x, b.x) + r + 1)));
    const int y1 = std::min(size_, static_cast<int>(std::ceil(std::max(a.y, b.y) + r + 1)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Measured from the pixel's centre. With the ink radius at size 512, r is 20.48: cover
            // is full up to a distance of 19.98 and gone at 20.98.
            const float d = Vector2::SegmentDistance({x + 0.5f, y + 0.5f}, a, b);
            // A one-pixel soft rim keeps the edge smooth.
            const float cover = std::clamp(r + 0.5f - d, 0.f, 1.f) * c.a;
            if (cover <= 0) continue;
            uint8_t* p = &px[(static_cast<size_t>(y) * size_ + x) * 4];
            const float rgb[] = {c.r, c.g, c.b};
            for (int i = 0; i < 3; ++i)
                p[i] = static_cast<uint8_t>(
                    std::lround(p[i] + (rgb[i] * 255.f - p[i]) * std::min(cover, 1.f)));
            p[3] = 255;
        }
}

void TracingPicture::Polyline(std::vector<uint8_t>& px, const Stroke& s, float upTo, float radius,
                              Color c) const {
    if (s.empty() || upTo < 0) return;
    float walked = 0;
    // The disc at the start makes a one-point stroke, such as the dot of an i, visible; the loop
    // below has nothing to draw for it.
    Capsule(px, s[0], s[0], radius, c);
    for (size_t i = 1; i < s.size() && walked < upTo; ++i) {
        const float seg = Vector2::Distance(s[i - 1], s[i]);
        // Cuts the segment in which upTo falls. With two segments of 0.3 and upTo 0.45, the first
        // is drawn whole and the second with t = 0.5.
        const float t = seg > 0 ? std::min(1.f, (upTo - walked) / seg) : 1.f;
        Capsule(px, s[i - 1], Vector2::Lerp(s[i - 1], s[i], t), radius, c);
        walked += seg;
    }
}

void TracingPicture::Guide(std::vector<uint8_t>& px, const Stroke& s) const {
    const float length = StrokeLength(s);
    const Color dots = Palette::kInk;
    // The small slack keeps the dot at the very end when the summed steps come out a hair over the
    // length.
    for (float d = 0; d <= length + 1e-4f; d += kDotStep) {
        Vector2 at, dir;
        Along(s, d, &at, &dir);
        Capsule(px, at, at, kDotRadius, dots);
    }
    // Arrowheads along the way point where the finger goes.
    const Color arrow = Palette::kVividOrange;
    // A stroke of length 0.5 gets arrows at 0.11 and 0.33, as 0.55 is past the end margin. One of
    // 0.08 starts at its middle, 0.04, which fails the margin test, so the equality lets its
    // single arrow through.
    for (float d = std::min(0.11f, length / 2); d < length - 0.05f || d == length / 2;
         d += kArrowStep) {
        Vector2 at, dir;
        Along(s, d, &at, &dir);
        // The direction turned by a quarter, used to set the two back corners of the arrowhead on
        // either side of the line.
        const Vector2 side{-dir.y, dir.x};
        const Vector2 tip = at + dir * 0.028f;
        const Vector2 back = at - dir * 0.022f;
        Capsule(px, back + side * 0.03f, tip, 0.009f, arrow);
        Capsule(px, back - side * 0.03f, tip, 0.009f, arrow);
        if (d == length / 2) break;
    }
}

void TracingPicture::SetLetter(const std::vector<Stroke>& strokes, Color ink) {
    strokes_ = strokes;
    ink_ = ink;
    std::fill(base_.begin(), base_.end(), uint8_t{255});
    // The writing lines of lined paper, the baseline a little stronger.
    for (float y : kLines)
        Capsule(base_, {0.03f, y}, {0.97f, y}, y == 0.80f ? 0.004f : 0.0025f,
                Palette::Alpha(Palette::kGreyDark, y == 0.80f ? 0.8f : 0.5f));
    // Opaque, so where strokes overlap the letter does not grow darker.
    constexpr float kFaint = 0.22f;
    // Mixes the ink with white: a channel of 0 becomes 0.78, and one of 1 stays 1.
    const Color faint{1 + (ink.r - 1) * kFaint, 1 + (ink.g - 1) * kFaint, 1 + (ink.b - 1) * kFaint};
    // 1e9 is far longer than any stroke in the box, so it means the whole stroke.
    for (const Stroke& s : strokes_) Polyline(base_, s, 1e9f, kFaintRadius, faint);
    Show(0, 0);
}

void TracingPicture::Show(int current, float reached) {
    current_ = std::clamp(current, 0, static_cast<int>(strokes_.size()));
    reached_ = std::max(0.f, reached);
    // Starting from base_ wipes the old guide and ink, which is how ink is taken away again.
    pixels_ = base_;
    for (int i = 0; i < current_; ++i)
        Polyline(pixels_, strokes_[static_cast<size_t>(i)], 1e9f, kInkRadius, ink_);
    if (current_ < static_cast<int>(strokes_.size())) {
        const Stroke& s = strokes_[static_cast<size_t>(current_)];
        // The guide goes down before the ink, so the traced part covers its dots and arrows.
        Guide(pixels_, s);
        if (reached_ > 0) Polyline(pixels_, s, reached_, kInkRadius, ink_);
    }
    Upload();
}

void TracingPicture::Extend(float reached) {
    // Ink can only be added here, so a smaller reach is ignored; going back needs Show. The stroke
    // is painted again from its start, over what is there.
    if (current_ >= static_cast<int>(strokes_.size()) || reached <= reached_) return;
    Polyline(pixels_, strokes_[static_cast<size_t>(current_)], reached, kInkRadius, ink_);
    reached_ = reached;
    Upload();
}

void TracingPicture::Upload() {
    texture_->Upload(pixels_.data(), size_, size_);
}

size_t TracingPicture::InkPixels() const {
    // Rounded as in Capsule, so fully covered pixels match exactly; blended rim pixels mostly
    // differ and are not counted.
    const uint8_t r = static_cast<uint8_t>(std::lround(ink_.r * 255)),
                  g = static_cast<uint8_t>(std::lround(ink_.g * 255)),
                  b = static_cast<uint8_t>(std::lround(ink_.b * 255));
    size_t n = 0;
    for (size_t i = 0; i + 3 < pixels_.size(); i += 4)
        n += pixels_[i] == r && pixels_[i + 1] == g && pixels_[i + 2] == b ? 1 : 0;
    return n;
}
