#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/DrawCommand.h"
#include "platform/desktop/DrawReplay.h"
#include "platform/desktop/PictureCache.h"
#include "platform/desktop/PictureReadAhead.h"
#include "platform/desktop/PngFile.h"
#include "unit/util/TempDir.h"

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

namespace {
// A picture of w x h in one colour, written as a PNG.
void WritePicture(const std::string& path, int w, int h, Uint32 argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = argb;
    std::string why;
    ASSERT_TRUE(PngFile::Write(s, path, &why)) << why;
    SDL_FreeSurface(s);
}

// The window's pixels after drawing `path` tinted over a grey ground, through Tinted or not.
std::vector<Uint32> Drawn(const std::string& dir, const std::string& path, SDL_Color tint,
                          bool tinted, bool* copied = nullptr) {
    SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, 40, 60, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(window);
    std::vector<Uint32> pixels;
    {
        PictureCache cache(r, dir);
        SDL_SetRenderDrawColor(r, 90, 90, 90, 255);
        SDL_RenderClear(r);
        DrawCommand d;
        d.picture = &path;
        d.w = 40;
        d.h = 60;
        d.r = tint.r;
        d.g = tint.g;
        d.b = tint.b;
        d.a = tint.a;
        SDL_Texture* plain = cache.Get(path, d.w, d.h);
        SDL_Texture* tex = tinted ? cache.Tinted(path, d.w, d.h, &d.r, &d.g, &d.b) : plain;
        if (copied) *copied = tex != plain;
        DrawReplay::Picture(r, d, tex);
        SDL_RenderPresent(r);
        for (int y = 0; y < window->h; ++y)
            for (int x = 0; x < window->w; ++x)
                pixels.push_back(
                    static_cast<const Uint32*>(window->pixels)[y * window->pitch / 4 + x] &
                    0xFFFFFFu);
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(window);
    return pixels;
}
}  // namespace

// An opaque picture stretched in a colour is drawn from a copy with the colour applied, and a
// picture one can see through is drawn as it is; either way the window shows the same pixels,
// whether drawn fully opaque (copied) or faded (blended).
TEST(PictureCacheTest, TintedCopiesDrawTheSamePixels) {
    TempDir dir;
    WritePicture(dir / "opaque.png", 4, 16, 0xFFC08040u);
    WritePicture(dir / "seethrough.png", 4, 16, 0x80C08040u);
    const SDL_Color tints[] = {{111, 69, 245, 255}, {111, 69, 245, 128}, {255, 255, 255, 255}};
    for (const char* name : {"opaque.png", "seethrough.png"})
        for (SDL_Color tint : tints) {
            bool copied = false;
            const auto viaCopy = Drawn(dir.Path(), name, tint, true, &copied);
            EXPECT_EQ(viaCopy, Drawn(dir.Path(), name, tint, false))
                << name << " in " << int(tint.r) << "," << int(tint.g) << "," << int(tint.b) << ","
                << int(tint.a);
            const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255;
            EXPECT_EQ(copied, std::string(name) == "opaque.png" && !white) << name;
        }
    // Tinted and, at half opacity, blended over the grey: (192, 128, 64) in (111, 69, 245) is
    // (83, 34, 61).
    auto near = [](Uint32 px, int r, int g, int b) {
        return std::abs(static_cast<int>(px >> 16 & 0xFF) - r) <= 2 &&
               std::abs(static_cast<int>(px >> 8 & 0xFF) - g) <= 2 &&
               std::abs(static_cast<int>(px & 0xFF) - b) <= 2;
    };
    EXPECT_TRUE(near(Drawn(dir.Path(), "opaque.png", tints[0], true)[30 * 40 + 20], 83, 34, 61));
    EXPECT_TRUE(near(Drawn(dir.Path(), "opaque.png", tints[1], true)[30 * 40 + 20], 87, 62, 75));
}

// A picture read ahead is taken by the first cache that asks for it, once: after that, and for
// files never asked for or that would not read, the cache reads the file itself. What is not
// taken is freed by Clear (the leak check sees to that).
TEST(PictureCacheTest, APictureReadAheadIsTakenOnceThenTheFileIsRead) {
    TempDir dir;
    const std::string a = dir.Path() + "/a.png", b = dir.Path() + "/b.png";
    WritePicture(a, 8, 6, 0xFFFF0000);
    WritePicture(b, 8, 6, 0xFF00FF00);
    PictureReadAhead::Start({a, b, dir.Path() + "/missing.png"});
    // Waits for the reader. Then the file changes: a size tells which read a texture came from.
    EXPECT_EQ(PictureReadAhead::Take(dir.Path() + "/never-asked.png"), nullptr);
    WritePicture(a, 4, 2, 0xFF0000FF);
    SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, 40, 60, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(window);
    auto size = [](SDL_Texture* t) {
        int w = 0, h = 0;
        if (t) SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        return std::make_pair(w, h);
    };
    {
        PictureCache first(r, dir.Path());
        EXPECT_EQ(size(first.Get("a.png", 8, 6)), std::make_pair(8, 6));
        EXPECT_EQ(first.Get("missing.png", 8, 6), nullptr);
    }
    {
        PictureCache second(r, dir.Path());
        EXPECT_EQ(size(second.Get("a.png", 8, 6)), std::make_pair(4, 2));
    }
    PictureReadAhead::Clear();  // b was never taken
    EXPECT_EQ(PictureReadAhead::Take(b), nullptr);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(window);
}
