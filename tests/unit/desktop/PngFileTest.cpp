#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/desktop/PngFile.h"
#include "unit/util/TempDir.h"

namespace {
Uint32 PixelAt(SDL_Surface* s, int x, int y) {
    return static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x];
}

// A 3x2 picture with see-through, half and opaque pixels.
SDL_Surface* Sample() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    const Uint32 px[6] = {0x00000000u, 0x80FF0000u, 0xFF00FF00u,
                          0xFF0000FFu, 0x40102030u, 0xFFFFFFFFu};
    for (int i = 0; i < 6; ++i)
        static_cast<Uint32*>(s->pixels)[(i / 3) * s->pitch / 4 + i % 3] = px[i];
    return s;
}
}  // namespace

// What is written is read back pixel for pixel, alpha included, as SDL_image reads it too.
TEST(PngFileTest, WritesAndReadsEveryPixelAsSdlImageDoes) {
    TempDir dir;
    SDL_Surface* sample = Sample();
    std::string why;
    ASSERT_TRUE(PngFile::Write(sample, dir / "p.png", &why)) << why;
    SDL_Surface* back = PngFile::Read(dir / "p.png", &why);
    ASSERT_NE(back, nullptr) << why;
    SDL_Surface* raw = IMG_Load((dir / "p.png").c_str());
    ASSERT_NE(raw, nullptr);
    SDL_Surface* bySdl = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_EQ(back->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
    ASSERT_EQ(back->w, 3);
    ASSERT_EQ(back->h, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // A see-through pixel keeps no colour worth comparing.
            if ((PixelAt(sample, x, y) >> 24) == 0) {
                EXPECT_EQ(PixelAt(back, x, y) >> 24, 0u);
                continue;
            }
            EXPECT_EQ(PixelAt(back, x, y), PixelAt(sample, x, y)) << x << "," << y;
            EXPECT_EQ(PixelAt(bySdl, x, y), PixelAt(sample, x, y)) << x << "," << y;
        }
    SDL_FreeSurface(bySdl);
    SDL_FreeSurface(raw);
    SDL_FreeSurface(back);
    SDL_FreeSurface(sample);
}

// A picture in another format is read through SDL_image; a file that is no picture is an
// error that says so.
TEST(PngFileTest, OtherFormatsGoThroughSdlImageAndGarbageIsAnError) {
    TempDir dir;
    SDL_Surface* sample = Sample();
    ASSERT_EQ(SDL_SaveBMP(sample, (dir / "p.bmp").c_str()), 0);
    std::string why;
    SDL_Surface* bmp = PngFile::ReadPicture(dir / "p.bmp", &why);
    ASSERT_NE(bmp, nullptr) << why;
    EXPECT_EQ(bmp->w, 3);
    EXPECT_EQ(PixelAt(bmp, 2, 0), 0xFF00FF00u);
    SDL_FreeSurface(bmp);
    SDL_FreeSurface(sample);

    std::ofstream(dir / "no.png") << "not a picture";
    why.clear();
    EXPECT_EQ(PngFile::ReadPicture(dir / "no.png", &why), nullptr);
    EXPECT_FALSE(why.empty());
    why.clear();
    EXPECT_EQ(PngFile::ReadPicture(dir / "missing.png", &why), nullptr);
    EXPECT_FALSE(why.empty());
}
