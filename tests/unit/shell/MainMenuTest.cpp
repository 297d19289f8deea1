/*
 * Starts the whole app headless on a temporary data folder and checks its main menu: the loading
 * picture, the way to the store page, the picture written on a held key, and the files listed for
 * the first scene. Launch builds an App in the "Main" scene, steps one frame and looks up the menu
 * object that the tests then drive. TearDown clears the global URL opener and destroys the app.
 * The last test builds its own App objects because it needs the default start scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

#include "app/lib/App.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/UrlOpener.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputSystem.h"
#include "services/PopupParentGate.h"
#include "shell/CaptureScene.h"
#include "shell/GlyphieMain.h"
#include "unit/util/TempDir.h"

namespace {
// Appends each URL to a vector owned by the test instead of opening it; the pointer must stay
// valid for as long as Open can be called.
class RecordingOpener : public UrlOpener {
  public:
    explicit RecordingOpener(std::vector<std::string>* opened) : opened_(opened) {}
    void Open(const std::string& url) override { opened_->push_back(url); }

  private:
    std::vector<std::string>* opened_;
};

// The real main menu of the app, headless.
class MainMenuTest : public ::testing::Test {
  protected:
    void Launch(uint64_t seed = 1) {
        Log::SetStderr(false);
        AppOptions o;
        o.headless = true;
        o.content = GLYPHIE_SOURCE_DIR "/assets";
        o.dataDir = dir.Path();
        o.scene = "Main";
        o.seed = seed;
        // On a repeated call the new App is built before the assignment destroys the old one, and
        // a menu pointer kept from the earlier launch is then stale.
        app = std::make_unique<App>(o);
        std::string error;
        ASSERT_TRUE(app->Start(&error)) << error;
        app->engine().Step();
        menu = app->engine().FindObjectOfType<GlyphieMain>();
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override {
        UrlOpener::Set(nullptr);
        app.reset();
        Log::SetStderr(true);
    }

    // Declared before app, so the folder is destroyed after it.
    TempDir dir;
    std::unique_ptr<App> app;
    GlyphieMain* menu = nullptr;
};
}  // namespace

TEST_F(MainMenuTest, TheLoadingPictureIsOneOfTheLettersPickedBySeed) {
    std::set<std::string> picked;
    for (uint64_t seed : {1, 2, 3, 4, 5, 6}) {
        Launch(seed);
        const auto& sprite = menu->LoadingGlyphieImage->sprite;
        ASSERT_TRUE(sprite);
        EXPECT_TRUE(std::find(menu->Glyphies.begin(), menu->Glyphies.end(), sprite) !=
                    menu->Glyphies.end());
        // The path goes into the set as a copy, since the next Launch destroys this sprite's app.
        picked.insert(sprite->path);
    }
    EXPECT_GT(picked.size(), 1u);  // not always the same letter
}

TEST_F(MainMenuTest, RateOpensTheStorePageOfThePackageFromTheSettings) {
    std::vector<std::string> opened;
    // Installed before the launch, so that a URL opened during start-up would be recorded too and
    // fail the emptiness check below.
    UrlOpener::Set(std::make_unique<RecordingOpener>(&opened));
    Launch();
    menu->Rate();
    // Nothing opens before a grown-up has passed the gate.
    auto* gate = app->engine().FindObjectOfType<PopupParentGate>(true);
    ASSERT_TRUE(gate);
    ASSERT_TRUE(gate->IsOpen());
    EXPECT_TRUE(opened.empty());
    // Answers with the digits of the gate's own rule, so the test holds whatever rule it shows.
    for (int d : gate->Rule().Digits()) gate->OnDigit(d);
    EXPECT_FALSE(gate->IsOpen());
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.glyphie.abc"});
}

TEST_F(MainMenuTest, HoldingAWritesTheViewToAPng) {
    Launch();
    const std::string path = app->engine().files().PathOf(CaptureScene::kFileName);
    app->engine().StepFrames(2);
    EXPECT_FALSE(Files::Exists(path));
    // Press and release are separate queued events; the key counts as held for the two frames
    // stepped between them.
    app->engine().input().QueueKey(KeyCode::A, true);
    app->engine().StepFrames(2);
    app->engine().input().QueueKey(KeyCode::A, false);
    app->engine().StepFrames(1);
    EXPECT_TRUE(Files::Exists(path));
    auto bytes = Files::ReadAllBytes(path);
    ASSERT_TRUE(bytes);
    // A PNG file starts with one non-text byte, so the letters sit at offsets 1 to 3.
    EXPECT_EQ(bytes->substr(1, 3), "PNG");
}

// The desktop reads the first scene's pictures while its window opens: the list must be what
// the splash draws, or the first frame reads the rest itself and the list reads for nothing.
TEST(FirstScenePictures, AreThePicturesTheSplashDraws) {
    Log::SetStderr(false);
    TempDir dir;
    AppOptions o;
    o.headless = true;
    o.content = GLYPHIE_SOURCE_DIR "/assets";
    o.dataDir = dir.Path();
    {
        // Lives in its own block, so it is gone before the second App opens the same data folder.
        App app(o);
        std::string error;
        ASSERT_TRUE(app.Start(&error)) << error;
        app.engine().Step();
        ASSERT_EQ(app.engine().activeScene()->name(), "Splash");
        std::set<std::string> drawn;
        for (Image* img : app.engine().FindObjectsOfType<Image>())
            if (img->sprite && !img->sprite->path.empty()) drawn.insert(img->sprite->path);
        std::set<std::string> listed;
        // Listed files are made relative to the content folder to match the form of the sprites'
        // paths.
        for (const std::string& f : app.FirstScenePictureFiles())
            listed.insert(std::filesystem::path(f).lexically_relative(app.contentDir()).string());
        EXPECT_EQ(listed, drawn);
        // The set drops duplicates, so a file listed twice shows up as a difference in size.
        EXPECT_EQ(listed.size(), app.FirstScenePictureFiles().size()) << "listed twice";
    }
    o.scene = "Main";  // a scene named to start in has pictures of its own
    // Never started: the list has to be available from the options alone.
    App named(o);
    EXPECT_TRUE(named.FirstScenePictureFiles().empty());
    Log::SetStderr(true);
}
