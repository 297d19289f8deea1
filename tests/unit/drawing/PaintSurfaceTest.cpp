#include <gtest/gtest.h>

#include "drawing/PaintHistory.h"
#include "drawing/PaintSurface.h"
#include "platform/PictureReader.h"
#include "platform/ui/Texture.h"

namespace {
// A 40x40 white page with a black vertical line in columns 18..21.
Texture LinedPage() {
    Texture page(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const uint8_t v = (x >= 18 && x <= 21) ? 0 : 255;
            uint8_t* p = &page.rgba[static_cast<size_t>(y * 40 + x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    return page;
}

const uint8_t* PixelAt(const PaintSurface& s, int x, int y) {
    return &s.texture()->rgba[static_cast<size_t>(y * s.width() + x) * 4];
}
}  // namespace

TEST(PaintSurfaceTest, PaintColoursThePaperButTheOutlineStaysOnTop) {
    PaintSurface s;
    s.SetPage(LinedPage());
    const uint64_t before = s.texture()->version;
    s.Line({2, 20}, {38, 20}, Color(1, 0, 0), 5);  // across the line
    EXPECT_GT(s.texture()->version, before);
    const uint8_t* paper = PixelAt(s, 8, 20);
    EXPECT_EQ(paper[0], 255);
    EXPECT_EQ(paper[1], 0);
    EXPECT_EQ(paper[2], 0);
    const uint8_t* line = PixelAt(s, 19, 20);
    EXPECT_EQ(line[0], 0);
    EXPECT_EQ(line[1], 0);
    EXPECT_EQ(PixelAt(s, 8, 2)[1], 255);  // away from the brush: untouched
    EXPECT_GT(s.PaintedPixels(), 0u);

    s.Clear();
    EXPECT_EQ(s.PaintedPixels(), 0u);
    EXPECT_EQ(PixelAt(s, 8, 20)[1], 255);
}

TEST(PaintSurfaceTest, PointsOffThePageAreClippedNotWrittenOutside) {
    PaintSurface s;
    s.SetBlankPage(16, 16);
    s.Line({-1e9f, -1e9f}, {1e9f, -1e9f}, Color(0, 0, 1), 3);  // far off: nothing
    s.Dab({500, 500}, Color(0, 0, 1), 3);
    s.Dab({8, 8}, Color(0, 0, 1), 0);  // no brush: nothing
    EXPECT_EQ(s.PaintedPixels(), 0u);
    s.Line({-100, -100}, {116, 116}, Color(0, 0, 1), 3);  // crosses the page corner to corner
    EXPECT_EQ(s.texture()->rgba.size(), 16u * 16u * 4u);
    EXPECT_EQ(PixelAt(s, 8, 8)[0], 0);
    EXPECT_EQ(PixelAt(s, 8, 8)[2], 255);
    EXPECT_EQ(PixelAt(s, 15, 0)[0], 255);
}

TEST(PaintSurfaceTest, ReadsAPageOfTheContentPack) {
    Texture page;
    std::string error;
    ASSERT_TRUE(
        PictureReader::Read(GLYPHIE_SOURCE_DIR "/assets/drawing/letter_a.png", &page, &error))
        << error;
    EXPECT_EQ(page.width, 512);
    EXPECT_EQ(page.height, 512);
    EXPECT_EQ(page.rgba[3], 255);  // opaque
    EXPECT_FALSE(PictureReader::Read(GLYPHIE_SOURCE_DIR "/assets/missing.png", &page, &error));
    EXPECT_NE(error.find("missing.png"), std::string::npos);
    EXPECT_FALSE(PictureReader::Read(GLYPHIE_SOURCE_DIR "/assets/content.json", &page, &error));
    EXPECT_EQ(page.width, 512);  // a failed read leaves the texture alone
}

TEST(PaintHistoryTest, UndoRedoAndClearingSteps) {
    PaintHistory h;
    EXPECT_TRUE(h.IsBlank());
    EXPECT_FALSE(h.AddClear());  // a blank page is not cleared again
    EXPECT_FALSE(h.Undo());
    PaintStroke red;
    red.points = {{1, 1}};
    h.Add(red);
    h.Add(red);
    EXPECT_FALSE(h.IsBlank());
    EXPECT_TRUE(h.AddClear());
    EXPECT_TRUE(h.IsBlank());
    EXPECT_TRUE(h.Visible().empty());

    EXPECT_TRUE(h.Undo());  // the clearing comes undone: both lines are back
    EXPECT_EQ(h.Visible().size(), 2u);
    EXPECT_TRUE(h.CanRedo());
    EXPECT_TRUE(h.Redo());
    EXPECT_TRUE(h.Visible().empty());
    EXPECT_FALSE(h.Redo());

    EXPECT_TRUE(h.Undo());
    h.Add(red);  // a new line drops what could be redone
    EXPECT_FALSE(h.CanRedo());
    EXPECT_EQ(h.Visible().size(), 3u);
}
