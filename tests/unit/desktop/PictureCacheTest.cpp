#include <gtest/gtest.h>

#include "platform/desktop/PictureCache.h"

// A picture is kept at the smallest of its full, half and quarter sizes that is still at least
// as large as it is drawn.
TEST(PictureCacheTest, KeepsPicturesNoSmallerThanDrawn) {
    struct Case {
        int w, h;
        float drawW, drawH;
        int halvings;
    };
    const Case cases[] = {
        {512, 512, 512, 512, 0}, {512, 512, 300, 300, 0}, {512, 512, 256, 256, 1},
        {512, 512, 250, 100, 1}, {512, 512, 128, 128, 2}, {512, 512, 10, 10, 2},
        {512, 512, 0, 0, 2},     {480, 800, 240, 401, 0}, {480, 800, 240, 400, 1},
        {4, 256, 540, 960, 0},   {1, 1, 0, 0, 0},         {3, 3, 1, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureCache::Halvings(c.w, c.h, c.drawW, c.drawH), c.halvings)
            << c.w << "x" << c.h << " drawn at " << c.drawW << "x" << c.drawH;
}
