#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/lib/App.h"
#include "content/ContentPack.h"
#include "drawing/DrawingBook.h"
#include "drawing/DrawingGame.h"
#include "drawing/TracingBoard.h"
#include "drawing/TracingPage.h"
#include "drawing/TracingProgress.h"
#include "framework/AudioManager.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "unit/util/TempDir.h"

namespace fs = std::filesystem;

namespace {
const std::string kAssets = GLYPHIE_SOURCE_DIR "/assets";

// The real canvas scene, headless, on the shipped pack or on one whose strokes are edited.
class TracingPageTest : public ::testing::Test {
  protected:
    void Launch(const std::string& content = kAssets) {
        Log::SetStderr(false);
        logStart = Log::MemorySize();
        AppOptions o;
        o.headless = true;
        o.content = content;
        o.dataDir = data.Path();
        o.scene = "Game";
        app = std::make_unique<App>(o);
        std::string error;
        ASSERT_TRUE(app->Start(&error)) << error;
        app->engine().Step();
        game = app->engine().FindObjectOfType<DrawingGame>();
        ASSERT_NE(game, nullptr);
        page = game->tracing.get();
        ASSERT_NE(page, nullptr);
        board = page->board.get();
    }
    // A copy of the shipped pack (by links) whose strokes.json is `strokes`.
    std::string PackWith(const nlohmann::json& strokes) {
        for (const auto& e : fs::directory_iterator(kAssets))
            if (e.path().filename() != "drawing")
                fs::create_directory_symlink(e.path(), fs::path(pack.Path()) / e.path().filename());
        fs::create_directories(pack / "drawing");
        for (const auto& e : fs::directory_iterator(kAssets + "/drawing"))
            if (e.path().extension() == ".png")
                fs::create_symlink(e.path(), fs::path(pack / "drawing") / e.path().filename());
        Files::WriteAllBytes(pack / "drawing/strokes.json", strokes.dump());
        return pack.Path();
    }
    void TearDown() override {
        app.reset();
        Log::SetStderr(true);
    }
    void Frames(int n) { app->engine().StepFrames(n); }
    void Pointer(int phase, Vector2 box) {
        PointerEventData e;
        e.position = board->ToReference(box);
        if (phase == 0) board->OnPointerDown(e);
        if (phase == 1) board->OnDrag(e);
        if (phase == 2) board->OnPointerUp(e);
    }
    // A finger along the board's current stroke.
    void TraceCurrent() {
        const auto stroke = board->strokes()[static_cast<size_t>(board->current())];
        Pointer(0, stroke.front());
        for (Vector2 p : stroke) Pointer(1, p);
        Pointer(2, stroke.back());
        Frames(1);
    }
    // The clip of the sound that started last, while it plays.
    std::shared_ptr<AudioClip> Playing() {
        AudioSource* source = AudioManager::Instance()->soundSource.get();
        return source && source->isPlaying() ? source->clip : nullptr;
    }
    bool Shown(const Ref<GameObject>& go) { return go.get() && go->activeInHierarchy(); }
    int StarsLit() {
        int n = 0;
        for (const auto& s : page->starsOn) n += Shown(s) ? 1 : 0;
        return n;
    }

    TempDir data, pack;
    std::unique_ptr<App> app;
    DrawingGame* game = nullptr;
    TracingPage* page = nullptr;
    TracingBoard* board = nullptr;
    size_t logStart = 0;
};
}  // namespace

TEST_F(TracingPageTest, TracingBothFormsOfALetterStoresItAndCheers) {
    Launch();
    game->ShowPage(1);  // B
    game->btnTrace->Invoke();
    ASSERT_TRUE(page->IsOpen());
    EXPECT_EQ(page->glyph(), "B");
    ASSERT_EQ(board->strokeCount(), 2);
    TraceCurrent();
    EXPECT_EQ(board->current(), 1);
    EXPECT_EQ(StarsLit(), 1);
    EXPECT_FALSE(page->IsCelebrating());
    EXPECT_EQ(Playing(), AudioManager::Instance()->GetClip(AudioType::RightAnswer));
    TraceCurrent();
    EXPECT_TRUE(board->IsDone());
    // The letter's own sound: its phonic sound.
    EXPECT_EQ(Playing(), app->content().letters[1].phonicSound);
    EXPECT_NE(Playing(), nullptr);
    EXPECT_EQ(StarsLit(), 2);
    EXPECT_TRUE(page->IsCelebrating());
    EXPECT_TRUE(Log::Contains("Traced letter B", logStart));
    // The finished letter takes no more strokes while it cheers; the celebration goes by itself.
    EXPECT_FALSE(board->interactable);
    Frames(static_cast<int>(TracingPage::kCelebrationSeconds * 60) + 30);
    EXPECT_FALSE(page->IsCelebrating());

    TracingProgress progress(app->engine().store());
    EXPECT_TRUE(progress.IsTraced("B"));
    EXPECT_FALSE(progress.IsLetterTraced('B'));
    EXPECT_TRUE(Shown(page->markUpper));
    EXPECT_FALSE(Shown(page->markLower));

    // Opened again, the page goes to the form not yet traced.
    page->Close();
    game->btnTrace->Invoke();
    EXPECT_EQ(page->glyph(), "b");
    TraceCurrent();
    TraceCurrent();
    EXPECT_TRUE(progress.IsLetterTraced('B'));
    EXPECT_EQ(progress.LettersTraced(), 1);
}

TEST_F(TracingPageTest, StrayingStartsTheStrokeAgainWithoutAStar) {
    Launch();
    game->btnTrace->Invoke();  // A
    ASSERT_EQ(page->glyph(), "A");
    EXPECT_EQ(board->picture().InkPixels(), 0u);
    Pointer(0, {0.5f, 0.12f});
    Pointer(1, {0.42f, 0.3f});
    const size_t inked = board->picture().InkPixels();
    EXPECT_GT(inked, 500u);    // the traced part shows in the letter's colour
    Pointer(1, {0.6f, 0.5f});  // far off the left leg
    Pointer(1, {0.22f, 0.8f});
    Pointer(2, {0.22f, 0.8f});
    EXPECT_EQ(board->current(), 0);
    EXPECT_EQ(StarsLit(), 0);
    EXPECT_EQ(board->follower()->Progress(), 0.f);
    EXPECT_EQ(board->picture().InkPixels(), 0u);
    EXPECT_FALSE(TracingProgress(app->engine().store()).IsTraced("A"));

    // Lifted half way, then begun again at the dot: the colour goes back with the count.
    Pointer(0, {0.5f, 0.12f});
    Pointer(1, {0.36f, 0.46f});
    Pointer(2, {0.36f, 0.46f});
    const size_t half = board->picture().InkPixels();
    EXPECT_GT(board->follower()->Progress(), 0.4f);
    Pointer(0, {0.5f, 0.12f});
    EXPECT_LT(board->follower()->Progress(), 0.15f);
    EXPECT_LT(board->picture().InkPixels(), half / 2);
}

// A letter whose strokes are faulty loses only its tracing; a page with neither form hides the
// way in.
TEST_F(TracingPageTest, AFaultyLetterHidesItsTracingOnly) {
    auto strokes = nlohmann::json::parse(*Files::ReadAllBytes(kAssets + "/drawing/strokes.json"));
    strokes["letters"]["C"][0] = nlohmann::json::array();  // C: fewer than two points
    strokes["letters"].erase("d");
    strokes["letters"].erase("E");
    strokes["letters"]["e"][0][0][0] = 2.0;
    Launch(PackWith(strokes));
    EXPECT_TRUE(Log::Contains("strokes.json: C: stroke 1: fewer than two points", logStart));
    EXPECT_TRUE(Log::Contains("strokes.json: d: missing", logStart));

    game->ShowPage(2);  // C: only the small letter
    ASSERT_TRUE(game->btnTrace->gameObject()->activeSelf());
    game->btnTrace->Invoke();
    EXPECT_EQ(page->glyph(), "c");
    EXPECT_FALSE(page->btnUpper->gameObject()->activeSelf());
    EXPECT_TRUE(page->btnLower->gameObject()->activeSelf());
    page->ShowForm(true);  // nothing to show
    EXPECT_EQ(page->glyph(), "c");
    page->Close();

    game->ShowPage(3);  // D: only the capital
    game->btnTrace->Invoke();
    EXPECT_EQ(page->glyph(), "D");
    page->Close();

    game->ShowPage(4);  // E: neither
    EXPECT_FALSE(game->btnTrace->gameObject()->activeSelf());
    game->OpenTracing();
    EXPECT_FALSE(page->IsOpen());
}
