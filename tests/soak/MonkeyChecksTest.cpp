// The monkey's own judgement: which error-level lines are the app's progress lines, and how it
// tells a screen with a touchable control from a dead end. A soak run is only as good as these.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/lib/App.h"
#include "app/lib/AppOptions.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "testkit/Monkey.h"
#include "unit/util/TempDir.h"

namespace {

// A headless start of the shipped pack on a fresh folder, optionally straight into `scene`.
AppOptions HeadlessStart(const TempDir& dir, const std::string& scene = "") {
    AppOptions o;
    o.headless = true;
    o.dataDir = dir.Path();
    o.content = std::string(GLYPHIE_SOURCE_DIR) + "/assets";
    o.scene = scene;
    o.seed = 1;
    o.seedGiven = true;
    return o;
}

TEST(MonkeyChecks, ProgressLinesAreMarkersAndOtherErrorsAreNot) {
    struct Case {
        LogLine line;
        bool progress;
    } const cases[] = {
        {{LogLevel::Error, "Video prepare", true}, true},
        {{LogLevel::Error, "/data/glyphie/letter_f.mp4", true}, true},
        {{LogLevel::Error, "Another instance of Master is already exist! Destroying self..."},
         true},
        // Faults, and the same texts written as plain errors.
        {{LogLevel::Error, "Video prepare"}, false},
        {{LogLevel::Error, "Another instance of AudioManager is already exist! Destroying self..."},
         false},
        {{LogLevel::Error, "Clip letter_f.mp4 could not be cached: cannot create"}, false},
        {{LogLevel::Error, "[Exception]bad_function_call"}, false},
        {{LogLevel::Error, ""}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Monkey::IsProgressLine(c.line), c.progress) << c.line.text;
}

// Every error line of a lesson's normal start is a marker: the monkey's judgement rests on the
// app flagging them.
TEST(MonkeyChecks, TheAppWritesItsProgressLinesAsMarkers) {
    Log::SetStderr(false);
    TempDir dir;
    App app(HeadlessStart(dir));
    const size_t from = Log::MemorySize();
    std::string error;
    ASSERT_TRUE(app.Start(&error)) << error;
    app.engine().StepSeconds(8);
    size_t markers = 0;
    for (const LogLine& line : Log::MemorySince(from)) {
        if (line.level == LogLevel::Error) {
            EXPECT_TRUE(line.marker) << line.text;
        }
        markers += line.marker;
    }
    EXPECT_GT(markers, 0u);
    app.Quit();
    Log::SetStderr(true);
}

// The quiz home screen of "Story" offers its buttons; a screen covered by something that takes
// every touch, or with nothing active, offers none; a control comes back once it may be used.
TEST(MonkeyChecks, ControlsAreFoundByHitTesting) {
    Log::SetStderr(false);
    TempDir dir;
    App app(HeadlessStart(dir, "Story"));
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
    go->rectTransform()->SetSizeDelta({300, 120});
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

// A view offers a way out when a tap on one of its controls, or the back key, leads to other
// views; one whose only control does nothing, and that ignores the back key, is a dead end.
TEST(MonkeyChecks, AWayOutIsAControlOrTheBackKeyThatLeadsElsewhere) {
    Log::SetStderr(false);
    TempDir dir;
    App app(HeadlessStart(dir, "Story"));
    std::string error;
    ASSERT_TRUE(app.Start(&error)) << error;
    Engine& engine = app.engine();
    engine.StepSeconds(2);
    auto step = [&] { engine.Step(); };
    EXPECT_TRUE(Monkey::FindWayOut(engine, step, 60));

    GameObject* cover = GameObject::Create("Cover");
    cover->AddComponent<Canvas>()->sortingOrder = 10000;
    cover->AddComponent<CanvasGroup>();
    cover->rectTransform()->Stretch();
    cover->AddComponent<Image>();
    GameObject* go = GameObject::Create("btnNothing", cover);
    go->rectTransform()->SetSizeDelta({300, 120});
    go->AddComponent<Image>();
    Button* button = go->AddComponent<Button>();
    engine.Step();
    std::string tried;
    EXPECT_FALSE(Monkey::FindWayOut(engine, step, 60, &tried));
    EXPECT_NE(tried.find("btnNothing"), std::string::npos) << tried;
    EXPECT_NE(tried.find("the back key"), std::string::npos) << tried;

    button->AddListener([cover] { cover->SetActive(false); });
    EXPECT_TRUE(Monkey::FindWayOut(engine, step, 60));
    app.Quit();
    Log::SetStderr(true);
}

}  // namespace
