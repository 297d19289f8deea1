/*
 * Keeps the bare page, a paint layer and the shown texture, which is the product of the two.
 * Drawing changes the paint layer and then recomposes the touched rectangle, so the page's own
 * pixels stay as they were set and the paint can be wiped and replayed at will. SetPage gives all
 * three the same size, on which the index sums in Line and Compose depend.
 */
#include "drawing/PaintSurface.h"

#include <algorithm>
#include <cmath>

namespace {
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

}  // namespace

PaintSurface::PaintSurface() : texture_(std::make_shared<Texture>()) {}

void PaintSurface::SetPage(const Texture& page) {
    page_ = page.rgba;
    texture_->Upload(page.rgba.data(), page.width, page.height);
    // White is neutral in the product, so the texture can take the page as it is, without a
    // Compose.
    paint_.assign(static_cast<size_t>(page.width) * page.height * 3, 255);
}

void PaintSurface::SetBlankPage(int width, int height) {
    Texture blank(width, height);
    std::fill(blank.rgba.begin(), blank.rgba.end(), uint8_t{255});
    SetPage(blank);
}

void PaintSurface::Clear() {
    std::fill(paint_.begin(), paint_.end(), uint8_t{255});
    Compose(0, 0, width(), height());
}

void PaintSurface::Dab(Vector2 at, Color color, float radius) {
    Line(at, at, color, radius);
}

void PaintSurface::Line(Vector2 a, Vector2 b, Color color, float radius) {
    const int w = width(), h = height();
    if (w <= 0 || h <= 0 || radius <= 0) return;
    // One pixel more than the radius, so the box also holds the soft rim, which ends half a pixel
    // outside it.
    const float pad = radius + 1;
    // Clamped as floats first: a point far off the page must not overflow the conversion.
    auto clampTo = [](float v, int hi) { return std::clamp(v, 0.f, static_cast<float>(hi)); };
    // The box is cut to the page: a dab at x = 3 with radius 16 would span -14 to 20 and becomes 0
    // to 20.
    const int x0 = static_cast<int>(std::floor(clampTo(std::min(a.x, b.x) - pad, w)));
    const int y0 = static_cast<int>(std::floor(clampTo(std::min(a.y, b.y) - pad, h)));
    const int x1 = static_cast<int>(std::ceil(clampTo(std::max(a.x, b.x) + pad, w)));
    const int y1 = static_cast<int>(std::ceil(clampTo(std::max(a.y, b.y) + pad, h)));
    // A line wholly off the page changes nothing, and the texture's version stays the same.
    if (x0 >= x1 || y0 >= y1) return;
    const float cr = color.r * 255.f, cg = color.g * 255.f, cb = color.b * 255.f;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Measured from the pixel's centre. With radius 16 and an opaque colour, a distance of
            // 15.5 is fully covered, 16 is half covered and 16.5 is not covered.
            const float d = Vector2::SegmentDistance({x + 0.5f, y + 0.5f}, a, b);
            // A one-pixel soft rim keeps the brush edge smooth.
            const float cover = std::clamp(radius - d + 0.5f, 0.f, 1.f) * color.a;
            if (cover <= 0) continue;
            uint8_t* p = &paint_[(static_cast<size_t>(y) * w + x) * 3];
            // Moves the old paint towards the colour by the covered share: black over white at 0.5
            // gives 127.5, stored as 128.
            p[0] = Byte((p[0] + (cr - p[0]) * cover) / 255.f);
            p[1] = Byte((p[1] + (cg - p[1]) * cover) / 255.f);
            p[2] = Byte((p[2] + (cb - p[2]) * cover) / 255.f);
        }
    Compose(x0, y0, x1, y1);
}

void PaintSurface::Draw(const PaintStroke& stroke) {
    if (stroke.clear) {
        Clear();
        return;
    }
    if (stroke.points.empty()) return;
    // A single point has no segment, so the loop below would draw nothing for a tap.
    if (stroke.points.size() == 1) Dab(stroke.points[0], stroke.color, stroke.radius);
    for (size_t i = 1; i < stroke.points.size(); ++i)
        Line(stroke.points[i - 1], stroke.points[i], stroke.color, stroke.radius);
}

void PaintSurface::Compose(int x0, int y0, int x1, int y1) {
    const int w = width();
    std::vector<uint8_t>& out = texture_->rgba;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // The same pixel sits at i * 4 in the page and the texture, but at i * 3 in the paint
            // layer, which has no alpha.
            const size_t i = static_cast<size_t>(y) * w + x;
            // Adding 127 rounds to the nearest value. White paint gives back the exact page value,
            // and a page value of 0 stays 0 under any paint.
            for (int k = 0; k < 3; ++k)
                out[i * 4 + k] =
                    static_cast<uint8_t>((page_[i * 4 + k] * paint_[i * 3 + k] + 127) / 255);
            out[i * 4 + 3] = page_[i * 4 + 3];
        }
    ++texture_->version;
}

size_t PaintSurface::PaintedPixels() const {
    size_t n = 0;
    const std::vector<uint8_t>& out = texture_->rgba;
    // Compares the shown result, so paint over a fully black outline does not count.
    for (size_t i = 0; i + 3 < out.size() && i + 3 < page_.size(); i += 4)
        if (out[i] != page_[i] || out[i + 1] != page_[i + 1] || out[i + 2] != page_[i + 2]) ++n;
    return n;
}
