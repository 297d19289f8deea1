#pragma once

#include <memory>
#include <vector>

#include "drawing/PaintStroke.h"
#include "platform/Math.h"
#include "platform/ui/Texture.h"

// The pixels of a colouring page. Colour goes on a paint layer that is multiplied with the
// page, so the page's dark outline always stays on top and its soft edges stay soft.
class PaintSurface {
  public:
    PaintSurface();

    // The page to colour (its pixels are copied); the paint layer starts empty.
    void SetPage(const Texture& page);
    // A plain white page of this size (when the page picture cannot be read).
    void SetBlankPage(int width, int height);
    // Empties the paint layer.
    void Clear();

    // A round brush dab, or a line of them from a to b, in page pixels (y down).
    void Dab(Vector2 at, Color color, float radius);
    void Line(Vector2 a, Vector2 b, Color color, float radius);
    void Draw(const PaintStroke& stroke);

    int width() const { return texture_->width; }
    int height() const { return texture_->height; }
    // What is shown: the page times the paint layer. Its version goes up on every change.
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // How many pixels differ from the bare page.
    size_t PaintedPixels() const;

  private:
    void Compose(int x0, int y0, int x1, int y1);

    std::vector<uint8_t> page_;   // RGBA of the page
    std::vector<uint8_t> paint_;  // RGB of the paint layer, white where nothing is painted
    std::shared_ptr<Texture> texture_;
};
