// The monkey's own judgement: which error-level lines are the app's progress lines, and how it
// tells a screen with a touchable control from a dead end. A soak run is only as good as these.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/lib/App.h"
#include "app/lib/AppOptions.h"
#include "app/lib/Monkey.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "unit/util/TempDir.h"

namespace {

TEST(MonkeyChecks, ProgressLinesAreKnownAndOtherErrorsAreNot) {
    const std::string dir = "/data/glyphie";
    struct Case {
        std::string line;
        bool progress;
    } const cases[] = {
        {"Video has finished playing.", true},
        {"Video prepare", true},
        {"On disable called", true},
        {"Click", true},
        {"show", true},
        {"words", true},
        {"abc_tova", true},
        {"down 3", true},
        {"down letter_f.mp4", true},
        {"down ", true},
        {"index 4 has GlyphieClips", true},
        {"Cloud services are ready to use", true},
        {"===date: Saturday", true},
        {"Another instance of Master is already exist! Destroying self...", true},
        {"/data/glyphie/letter_f.mp4", true},
        // Faults, and look-alikes of progress lines.
        {"/data/glyphie/../prefs.json", false},
        {"/data/glyphie/", false},
        {"/elsewhere/letter_f.mp4", false},
        {"index x has GlyphieClips", false},
        {"===date: Someday", false},
        {"Another instance of AudioManager is already exist! Destroying self...", false},
        {"Clip letter_f.mp4 could not be cached: cannot create", false},
        {"VideoPlayer: cannot play /data/glyphie/letter_f.mp4: not a video", false},
        {"[Exception]bad_function_call", false},
        {"KeyValueStore: flush failed: no space", false},
        {"Video prepared", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Monkey::IsProgressLine(c.line, dir), c.progress) << c.line;
}

// The quiz home screen of "Story" offers its buttons; a screen covered by something that takes
// every touch, or with nothing active, offers none; a control comes back once it may be used.
TEST(MonkeyChecks, ControlsAreFoundByHitTesting) {
    Log::SetStderr(false);
    TempDir dir;
    AppOptions o;
    o.headless = true;
    o.dataDir = dir.Path();
    o.content = std::string(GLYPHIE_SOURCE_DIR) + "/assets";
    o.scene = "Story";
    o.seed = 1;
    o.seedGiven = true;
    App app(o);
    std::string error;
    ASSERT_TRUE(app.Start(&error)) << error;
    Engine& engine = app.engine();
    engine.StepSeconds(2);

    auto names = [&] {
        std::vector<std::string> out;
        for (GameObject* go : Monkey::TappableControls(engine)) out.push_back(go->name());
        return out;
    };
    auto has = [&](const std::string& name) {
        auto all = names();
        return std::find(all.begin(), all.end(), name) != all.end();
    };
    ASSERT_TRUE(has("btnPlay"));
    EXPECT_TRUE(has("btnGallery"));
    EXPECT_TRUE(Monkey::AnyTouchableControl(engine));

    // A full-screen picture on top takes every touch: the buttons beneath cannot be reached.
    GameObject* cover = GameObject::Create("Cover");
    cover->AddComponent<Canvas>()->sortingOrder = 10000;
    cover->rectTransform()->Stretch();
    cover->AddComponent<Image>();
    engine.Step();
    EXPECT_TRUE(names().empty());
    EXPECT_FALSE(Monkey::AnyTouchableControl(engine));

    // A button on it that may not be pressed is no control; once it may, it is.
    GameObject* go = GameObject::Create("btnOnCover", cover);
    go->rectTransform()->sizeDelta = {300, 120};
    go->AddComponent<Image>();
    Button* button = go->AddComponent<Button>();
    button->interactable = false;
    engine.Step();
    EXPECT_FALSE(Monkey::AnyTouchableControl(engine));
    button->interactable = true;
    engine.Step();
    EXPECT_EQ(names(), std::vector<std::string>{"btnOnCover"});

    GameObject::Destroy(cover);
    engine.Step();
    EXPECT_TRUE(has("btnPlay"));
    app.Quit();
    Log::SetStderr(true);
}

}  // namespace
