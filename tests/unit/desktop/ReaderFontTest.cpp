// The font every text is drawn in: the pack's reader font when the app names one, the system
// font otherwise; symbols the reader font lacks come from the system font.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/desktop/FontLocator.h"
#include "platform/desktop/TextCache.h"

namespace {
const std::string kAssets = std::string(GLYPHIE_SOURCE_DIR) + "/assets";
const std::string kReader = kAssets + "/fonts/Andika-Bold.ttf";

struct PackFont {
    explicit PackFont(const std::string& path) { FontLocator::UsePackFont(path); }
    ~PackFont() { FontLocator::UsePackFont(""); }
};

class ReaderFontTest : public ::testing::Test {
  protected:
    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr);
    }
    void TearDown() override {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    int Width(TextCache& cache, const std::string& text) {
        const TextCache::Entry* e = cache.Get(text, 60, 0, 1);
        return e ? e->width : -1;
    }
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

TEST_F(ReaderFontTest, ThePacksFontComesFirstAndAMissingOneFallsBack) {
    const std::string system = FontLocator::SystemFont(kAssets);
    ASSERT_FALSE(system.empty());
    EXPECT_EQ(FontLocator::DefaultFont(kAssets), system);
    {
        PackFont pack(kReader);
        EXPECT_EQ(FontLocator::DefaultFont(kAssets), kReader);
    }
    PackFont gone(kAssets + "/fonts/None.ttf");
    EXPECT_EQ(FontLocator::DefaultFont(kAssets), system);
}

// Andika has no stars or arrows: those draw as the system font draws them, the words beside
// them stay in Andika.
TEST_F(ReaderFontTest, SymbolsTheReaderLacksAreDrawnInTheSystemFont) {
    TextCache reader(renderer_, kReader);
    TextCache system(renderer_, FontLocator::SystemFont(""));
    ASSERT_NE(FontLocator::SystemFont(""), kReader);
    EXPECT_NE(Width(reader, "Play"), Width(system, "Play"));  // two fonts indeed
    EXPECT_EQ(Width(reader, "\u2605"), Width(system, "\u2605"));
    EXPECT_EQ(Width(reader, "\u25B6 Play"), Width(system, "\u25B6 ") + Width(reader, "Play"));
    // A wrapped text with a symbol goes wholly to the system font.
    const TextCache::Entry* wrapped = reader.Get("\u2605 Leaderboard of the best", 60, 300, 1);
    const TextCache::Entry* plain = system.Get("\u2605 Leaderboard of the best", 60, 300, 1);
    ASSERT_TRUE(wrapped && plain);
    EXPECT_EQ(wrapped->height, plain->height);
}
}  // namespace
