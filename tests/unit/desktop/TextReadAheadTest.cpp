// The texts a run's first frame drew are noted for the next run, which draws them while its
// window opens; its first text cache takes them instead of drawing them again.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/desktop/FontLocator.h"
#include "platform/desktop/TextCache.h"
#include "platform/desktop/TextRaster.h"
#include "platform/desktop/TextReadAhead.h"
#include "unit/util/TempDir.h"

namespace {
using Text = TextReadAhead::Text;

const std::string kReader = std::string(GLYPHIE_SOURCE_DIR) + "/assets/fonts/Andika-Bold.ttf";

bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h || a->format->format != b->format->format)
        return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                        static_cast<const char*>(b->pixels) + y * b->pitch,
                        static_cast<size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

class TextReadAheadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr);
    }
    void TearDown() override {
        TextReadAhead::Finish();
        TextReadAhead::AwaitWritten();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    // A run's first frame: the cache draws `texts` between Start and Finish.
    void Run(const std::string& font, const std::vector<Text>& texts) {
        TextReadAhead::Start(file_);
        {
            TextCache cache(renderer_, font);
            cache.NewFrame();
            for (const Text& t : texts)
                EXPECT_NE(cache.Get(t.text, t.pixelSize, t.wrapWidth, t.align), nullptr) << t.text;
        }
        TextReadAhead::Finish();
        TextReadAhead::AwaitWritten();
    }
    std::vector<Text> Noted(std::string* font = nullptr) {
        std::string f;
        auto texts = TextReadAhead::Read(file_, &f);
        if (font) *font = f;
        return texts;
    }

    TempDir dir_;
    const std::string file_ = dir_ / "first_frame_texts.json";
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};
}  // namespace

// What one run drew, the next run has drawn already, pixel for pixel as it would draw it; each
// text is taken once. A text asked twice is noted once.
TEST_F(TextReadAheadTest, TheLastFirstFramesTextsAreDrawnAheadAndTakenOnce) {
    const std::vector<Text> texts = {{"Glyphie ABC", 55, 500, 1}, {"Loading", 30, 400, 0}};
    Run(kReader, {texts[0], texts[1], texts[0]});
    std::string font;
    EXPECT_EQ(Noted(&font), texts);
    EXPECT_EQ(font, kReader);

    TextReadAhead::Start(file_);
    SDL_Surface* ahead = TextReadAhead::Take(kReader, "Glyphie ABC", 55, 500, 1);
    TextRaster direct(kReader);
    SDL_Surface* drawn = direct.Render("Glyphie ABC", 55, 500, 1);
    EXPECT_TRUE(SamePixels(ahead, drawn));
    SDL_FreeSurface(ahead);
    SDL_FreeSurface(drawn);
    EXPECT_EQ(TextReadAhead::Take(kReader, "Glyphie ABC", 55, 500, 1), nullptr);
    EXPECT_EQ(TextReadAhead::Take(kReader, "Loading", 31, 400, 0), nullptr);  // another size
    EXPECT_EQ(TextReadAhead::Take(FontLocator::SystemFont(""), "Loading", 30, 400, 0), nullptr);
    {
        // The cache takes what is left, with the fonts it was drawn in.
        TextCache cache(renderer_, kReader);
        ASSERT_NE(cache.Get("Loading", 30, 400, 0), nullptr);
        EXPECT_EQ(TextReadAhead::Take(kReader, "Loading", 30, 400, 0), nullptr);
    }
    TextReadAhead::Finish();  // what was not taken is freed (the leak check sees to that)
    TextReadAhead::AwaitWritten();
    // This frame drew the texts in another order and in two fonts: the file says what it drew
    // in the first font it drew in.
    const std::vector<Text> now = {
        {"Glyphie ABC", 55, 500, 1}, {"Loading", 31, 400, 0}, {"Loading", 30, 400, 0}};
    EXPECT_EQ(Noted(), now);
}

// A cache in another font (the pack named a new reader font) draws in its own; the file then
// names that font.
TEST_F(TextReadAheadTest, ACacheInAnotherFontDrawsItsOwn) {
    const std::string system = FontLocator::SystemFont("");
    ASSERT_NE(system, kReader);
    Run(kReader, {{"Play", 60, 0, 1}});
    TextReadAhead::Start(file_);
    int width = 0;
    {
        TextCache cache(renderer_, system);
        const TextCache::Entry* e = cache.Get("Play", 60, 0, 1);
        ASSERT_NE(e, nullptr);
        width = e->width;
    }
    TextRaster own(system);
    SDL_Surface* s = own.Render("Play", 60, 0, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(width, s->w);
    SDL_FreeSurface(s);
    TextReadAhead::Finish();
    TextReadAhead::AwaitWritten();
    std::string font;
    EXPECT_EQ(Noted(&font), (std::vector<Text>{{"Play", 60, 0, 1}}));
    EXPECT_EQ(font, system);
}

// The file is the app's own, but may be from another version, cut short or edited: what is not
// a text as the cache asks for it is left out, and nothing else goes wrong.
TEST_F(TextReadAheadTest, AFileThatIsNotAsWrittenDrawsOnlyWhatItRightlyNames) {
    const std::string good = R"({"text": "A", "px": 40, "wrap": 0, "align": 1})";
    struct Case {
        std::string content;
        size_t texts;
    };
    const std::string font = "\"font\": \"" + kReader + "\"";
    const Case cases[] = {
        {"", 0},
        {"not json", 0},
        {"[1, 2]", 0},
        {"{" + font + "}", 0},
        {R"({"font": 7, "texts": [)" + good + "]}", 0},
        {"{" + font + R"(, "texts": {"text": "A"}})", 0},
        {"{" + font + ", \"texts\": [" + good + "]}", 1},
        {"{" + font + ", \"texts\": [" + good + R"(, 3, {"text": "B"},
            {"text": "", "px": 40, "wrap": 0, "align": 1},
            {"text": "C", "px": 0, "wrap": 0, "align": 1},
            {"text": "D", "px": 40, "wrap": -1, "align": 1},
            {"text": "E", "px": 40, "wrap": 0, "align": 3},
            {"text": "F", "px": "40", "wrap": 0, "align": 1},
            {"text": "G", "px": 1e9, "wrap": 0, "align": 1}]})",
         1},
        {"{" + font + ", \"texts\": [" + std::string(100, '[') + std::string(100, ']') + "]}", 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Files::WriteAllBytes(file_, c.content));
        EXPECT_EQ(Noted().size(), c.texts) << c.content;
        TextReadAhead::Start(file_);
        SDL_Surface* s = TextReadAhead::Take(kReader, "A", 40, 0, 1);
        EXPECT_EQ(s != nullptr, c.texts == 1) << c.content;
        SDL_FreeSurface(s);
        TextReadAhead::Finish();
        TextReadAhead::AwaitWritten();
    }
    // A font file that is not there draws nothing; more texts than a frame needs are cut.
    std::string many = "{\"font\": \"" + dir_ / "gone.ttf" + "\", \"texts\": [";
    for (int i = 0; i < 40; ++i)
        many += (i ? "," : "") + std::string(R"({"text": "T)") + std::to_string(i) +
                R"(", "px": 20, "wrap": 0, "align": 0})";
    ASSERT_TRUE(Files::WriteAllBytes(file_, many + "]}"));
    EXPECT_EQ(Noted().size(), TextReadAhead::kMaxTexts);
    TextReadAhead::Start(file_);
    EXPECT_EQ(TextReadAhead::TakeRaster(dir_ / "gone.ttf"), nullptr);
    EXPECT_EQ(TextReadAhead::Take(dir_ / "gone.ttf", "T0", 20, 0, 0), nullptr);
}
