#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "drawing/PageThumbnail.h"
#include "platform/Log.h"
#include "platform/ui/Texture.h"

namespace {
constexpr int kSide = 512, kThumb = 78;

// A white page with thin black upright outlines at uneven places, as a colouring page has.
Texture Lines(int width, const std::vector<int>& xs) {
    Texture page(kSide, kSide);
    std::fill(page.rgba.begin(), page.rgba.end(), uint8_t{255});
    for (int y = 0; y < kSide; ++y)
        for (int x0 : xs)
            for (int x = x0; x < x0 + width; ++x)
                for (int c = 0; c < 3; ++c)
                    page.rgba[(static_cast<size_t>(y) * kSide + x) * 4 + c] = 0;
    return page;
}
uint8_t Grey(const Texture& t, int x, int y) {
    return t.rgba[(static_cast<size_t>(y) * t.width + x) * 4];
}
}  // namespace

// Sampled every 6.6 pixels, lines 4 and 6 pixels wide were stepped over (the album's "Qq" lost
// strokes); each keeps a dark column here, and white stays white.
TEST(PageThumbnail, EveryThinOutlineKeepsADarkColumnAndWhiteStaysWhite) {
    std::vector<int> xs;
    for (int x = 20; x + 6 < kSide; x += 37) xs.push_back(x);
    for (int width : {1, 4, 6}) {
        auto thumb = PageThumbnail::Make(Lines(width, xs), kThumb);
        ASSERT_TRUE(thumb);
        ASSERT_EQ(thumb->width, kThumb);
        ASSERT_EQ(thumb->height, kThumb);
        int runs = 0;  // dark stretches across the middle row: one per line
        for (int x = 0; x < kThumb; ++x)
            runs += Grey(*thumb, x, kThumb / 2) == 0 &&
                    (x == 0 || Grey(*thumb, x - 1, kThumb / 2) != 0);
        EXPECT_EQ(runs, static_cast<int>(xs.size())) << "lines " << width << " px wide";
        for (int x0 : xs) {  // from top to bottom: its column or a neighbour is dark
            const int x = x0 * kThumb / kSide;
            for (int y : {0, kThumb - 1})
                EXPECT_EQ(std::min({Grey(*thumb, x, y), Grey(*thumb, x + 1, y)}), 0)
                    << "the line at " << x0;
        }
        EXPECT_EQ(Grey(*thumb, (xs[0] + 18) * kThumb / kSide, 10), 255);
    }
}

TEST(PageThumbnail, AnUnreadablePageGivesNone) {
    Log::SetStderr(false);
    EXPECT_FALSE(PageThumbnail::Make("/nonexistent/page.png", kThumb));
    EXPECT_FALSE(PageThumbnail::Make(Texture{}, kThumb));
    Log::SetStderr(true);
}
