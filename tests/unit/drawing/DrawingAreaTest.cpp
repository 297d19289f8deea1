/*
 * Runs the app without a window and works its canvas and album scenes through their own
 * components, checking click sounds, scene switches, the painting kept between scenes and the
 * stored rate. Each test begins with Launch, which starts an App on a temporary data directory and
 * steps one frame, then finds the scene's component in the engine and calls it. A scene change is
 * checked only after more frames have been stepped.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/lib/App.h"
#include "drawing/DrawingAlbum.h"
#include "drawing/DrawingBook.h"
#include "drawing/DrawingGame.h"
#include "drawing/PaintCanvas.h"
#include "framework/AudioManager.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "unit/util/TempDir.h"

namespace {
// The real drawing scenes of the app, headless.
class DrawingAreaTest : public ::testing::Test {
  protected:
    void Launch(const std::string& scene) {
        Log::SetStderr(false);
        AppOptions o;
        o.headless = true;
        o.content = GLYPHIE_SOURCE_DIR "/assets";
        o.dataDir = dir.Path();
        o.scene = scene;
        app = std::make_unique<App>(o);
        std::string error;
        ASSERT_TRUE(app->Start(&error)) << error;
        app->engine().Step();
    }
    void TearDown() override {
        // The app goes while stderr logging is still off, so what it logs on closing stays out of
        // the test output.
        app.reset();
        Log::SetStderr(true);
    }
    void Frames(int n) { app->engine().StepFrames(n); }
    std::string SceneName() { return app->engine().activeScene()->name(); }
    // True when a click sound started; waits for it to end first so the next press is heard.
    bool Clicked(Button* button) {
        AudioSource* source = AudioManager::Instance()->soundSource.get();
        // The wait ends after 120 frames at most, so a sound that never stops cannot hang the
        // test.
        for (int i = 0; i < 120 && source && source->isPlaying(); ++i) Frames(1);
        button->Invoke();
        source = AudioManager::Instance()->soundSource.get();
        return source && source->isPlaying();
    }

    // Declared before app and so destroyed after it: the app's data directory outlives the app.
    TempDir dir;
    std::unique_ptr<App> app;
};
}  // namespace

TEST_F(DrawingAreaTest, EveryButtonOfTheCanvasClicksButRedo) {
    Launch("Game");
    DrawingGame* game = app->engine().FindObjectOfType<DrawingGame>();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(Clicked(game->btnNext.get()));
    EXPECT_TRUE(Clicked(game->btnPrev.get()));
    EXPECT_TRUE(Clicked(game->colorButtons[3].get()));
    EXPECT_EQ(game->selectedColor(), 3);
    // Something to undo and redo, so both buttons really act.
    game->canvas->Clear();
    PaintStroke line;
    line.radius = 10;
    line.points = {{100, 100}, {300, 300}};
    game->canvas->painting()->Add(line);
    EXPECT_TRUE(Clicked(game->btnUndo.get()));
    // Redo is expected to stay silent, so the next check looks at the painting instead of the
    // sound.
    EXPECT_FALSE(Clicked(game->btnRedo.get()));
    EXPECT_TRUE(game->canvas->painting()->CanUndo());
    EXPECT_TRUE(Clicked(game->btnDelete.get()));
    EXPECT_TRUE(game->IsDeleteOpen());
    EXPECT_TRUE(Clicked(game->btnDeleteNo.get()));
    // The No answer ended the first asking, so the question is opened again for Yes.
    EXPECT_TRUE(Clicked(game->btnDelete.get()));
    EXPECT_TRUE(Clicked(game->btnDeleteYes.get()));
    EXPECT_TRUE(game->canvas->painting()->IsBlank());
    EXPECT_TRUE(Clicked(game->btnAlbum.get()));
    Frames(1);
    EXPECT_EQ(SceneName(), "Album");
}

TEST_F(DrawingAreaTest, ThePaintingOfAPageOutlivesTheCanvasSceneForTheRun) {
    Launch("Game");
    DrawingGame* game = app->engine().FindObjectOfType<DrawingGame>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->page(), 0);
    PaintStroke dot;
    dot.color = Color(0, 0.5f, 1);
    dot.radius = 20;
    dot.points = {{256, 256}};
    game->canvas->painting()->Add(dot);
    game->BackToAlbum();
    Frames(2);  // the switch, then the album's first frame
    ASSERT_EQ(SceneName(), "Album");
    DrawingAlbum* album = app->engine().FindObjectOfType<DrawingAlbum>();
    ASSERT_NE(album, nullptr);
    // Only page 0 was painted, so its mark shows and that of page 1 does not.
    EXPECT_TRUE(album->paintedMarks[0]->activeSelf());
    EXPECT_FALSE(album->paintedMarks[1]->activeSelf());
    album->OpenPage(0);
    Frames(2);
    // Looked up again, since the earlier pointer belongs to the canvas scene that was left.
    game = app->engine().FindObjectOfType<DrawingGame>();
    ASSERT_NE(game, nullptr);
    EXPECT_GT(game->canvas->surface().PaintedPixels(), 0u);
    // Going from canvas to album and back must not leave a second book behind.
    EXPECT_EQ(app->engine().FindObjectsOfType<DrawingBook>().size(), 1u);
}

TEST_F(DrawingAreaTest, TheWayBackRaisesRateFromWhatIsStored) {
    Launch("Album");
    // Set after the launch, so 41 + 1 = 42 comes out only if the way back reads the store at that
    // moment.
    app->engine().store().SetInt("rate", 41);
    DrawingAlbum* album = app->engine().FindObjectOfType<DrawingAlbum>();
    ASSERT_NE(album, nullptr);
    EXPECT_TRUE(Clicked(album->btnBack.get()));
    Frames(1);
    EXPECT_EQ(SceneName(), "Main");
    EXPECT_EQ(app->engine().store().GetInt("rate"), 42);
}
