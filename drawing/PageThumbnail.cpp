/*
 * Shrinks a page to a square tile by taking, for each tile pixel, the lowest value of each channel
 * in the block of page pixels under it. Width and height are scaled separately, so a page that is
 * not square is squeezed to fit. A failed read is logged and gives no texture.
 */
#include "drawing/PageThumbnail.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/PictureReader.h"
#include "platform/ui/Texture.h"

std::shared_ptr<Texture> PageThumbnail::Make(const std::string& picturePath, int side) {
    Texture page;
    std::string error;
    if (!PictureReader::Read(picturePath, &page, &error)) {
        Log::Warning(error);
        return nullptr;
    }
    return Make(page, side);
}

std::shared_ptr<Texture> PageThumbnail::Make(const Texture& page, int side) {
    if (side <= 0 || page.width <= 0 || page.height <= 0) return nullptr;
    auto out = std::make_shared<Texture>(side, side);
    for (int y = 0; y < side; ++y) {
        const int y0 = y * page.height / side;
        // From 512 rows to 78, tile row 1 covers rows 6 to 12. On a page smaller than the tile
        // both bounds can fall together; the max keeps one row, or the pixel would stay white.
        const int y1 = std::max(y0 + 1, (y + 1) * page.height / side);
        for (int x = 0; x < side; ++x) {
            const int x0 = x * page.width / side;
            const int x1 = std::max(x0 + 1, (x + 1) * page.width / side);
            uint8_t darkest[4] = {255, 255, 255, 255};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const size_t at = (static_cast<size_t>(sy) * page.width + sx) * 4;
                    for (int c = 0; c < 3; ++c)
                        darkest[c] = std::min(darkest[c], page.rgba[at + c]);
                    darkest[3] = std::min(darkest[3], page.rgba[at + 3]);
                }
            const size_t to = (static_cast<size_t>(y) * side + x) * 4;
            std::copy(darkest, darkest + 4, out->rgba.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
    ++out->version;
    return out;
}
