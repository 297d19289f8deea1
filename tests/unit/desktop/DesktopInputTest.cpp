/*
 * Plays mouse, touch, key and window events to the running app and checks how the placeholder
 * scene, the pause state and the store respond. SetUp launches the app, and the helpers turn
 * reference-space spots into window pixels and push SDL events. Pushed events have no effect until
 * Frame or Frames pumps them into the engine, so the tests push first, run frames, then look at
 * the result. Taps are read from the scene's count text and from the saved "taps" value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/KeyValueStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputSystem.h"
#include "platform/ui/Text.h"
#include "testkit/PlaceholderScene.h"
#include "unit/desktop/DesktopAppFixture.h"

namespace {

// Reference-space spots of the placeholder scene.
constexpr Vector2 kHello{540, 1260};
// Reference y grows upwards, so this spot lies above btnHello, at 1650 against 1260.
constexpr Vector2 kBackground{540, 1650};
// btnPopup, and btnClose over it once the popup shows.
constexpr Vector2 kPopupSpot{540, 700};

// Input arrives only as SDL events pushed onto SDL's own queue; the desktop pump turns them
// into pointers and keys, as it does for a person at the window. The window is letterboxed
// (800x700), so every position goes through the fit.
class DesktopInput : public DesktopAppTest {
  public:
    // GTEST_SKIP returns just from OpenWindow, so the skip has to be looked for again here:
    // without a window app stays null and engine() would dereference it.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Launch(800, 700));
        if (IsSkipped()) return;
        view = engine().FindObjectOfType<PlaceholderView>();
        ASSERT_NE(view, nullptr);
    }

    // Maps a reference-space spot to window pixels. The 800x700 window is wider in shape than the
    // 1080x1920 stage, which fills the height and is about 394 pixels wide, with bars at its
    // sides.
    Vector2 PixelOf(Vector2 ref) const {
        const ReferenceViewport vp = window->EventViewport();
        return {vp.PixelX(ref.x), vp.PixelY(ref.y)};
    }

    // SDL_PushEvent returns 0 when the event filter drops an event, so one swallowed by the
    // fixture's filter fails here instead of leaving the test waiting for an effect.
    void Push(SDL_Event& e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

    void Button(Uint32 type, Vector2 px, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = window->id();
        e.button.which = which;
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<Sint32>(px.x);
        e.button.y = static_cast<Sint32>(px.y);
        Push(e);
    }
    // The left button is marked as held, which makes the movement a drag.
    void Motion(Vector2 px) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = window->id();
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = static_cast<Sint32>(px.x);
        e.motion.y = static_cast<Sint32>(px.y);
        Push(e);
    }
    // SDL gives touch positions as fractions of the window, not pixels: btnHello's centre at x 400
    // in a window 800 wide becomes 0.5.
    void Finger(Uint32 type, Vector2 px, SDL_FingerID finger) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window->window(), &w, &h);
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = px.x / static_cast<float>(w);
        e.tfinger.y = px.y / static_cast<float>(h);
        e.tfinger.pressure = 1;
        e.tfinger.windowID = window->id();
        Push(e);
    }
    void Key(SDL_Keycode key, bool down, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = window->id();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        Push(e);
    }
    // Without the mark in data2 the fixture's filter would take a focus or minimise event for the
    // window system's own and drop it.
    void WindowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window->id();
        e.window.event = event;
        e.window.data2 = kPushedByTest;
        Push(e);
    }
    // Press and release are queued together with no frame between them, so a tap shorter than a
    // frame has to count.
    void Click(Vector2 ref) {
        Button(SDL_MOUSEBUTTONDOWN, PixelOf(ref));
        Button(SDL_MOUSEBUTTONUP, PixelOf(ref));
    }

    std::string CountText() const { return view->txtCount->text; }

    PlaceholderView* view = nullptr;
};

// The count is the running total since launch, not what this gesture adds; a gesture that must
// miss repeats the number before it.
struct Gesture {
    const char* name;
    void (*act)(DesktopInput&);
    int taps;  // the count after it
};

// Gestures in order: each either lands on btnHello (and counts) or must not.
TEST_F(DesktopInput, TapsLandOnTheButtonUnderThePointer) {
    if (IsSkipped()) return;
    const std::vector<Gesture> gestures = {
        {"mouse click on btnHello", [](DesktopInput& t) { t.Click(kHello); }, 1},
        {"finger tap on btnHello",
         [](DesktopInput& t) {
             // Down and up carry the same finger id, which makes them one touch.
             t.Finger(SDL_FINGERDOWN, t.PixelOf(kHello), 7);
             t.Finger(SDL_FINGERUP, t.PixelOf(kHello), 7);
         },
         2},
        {"the mouse copy SDL makes of a touch",
         [](DesktopInput& t) {
             // SDL can report a touch a second time as a mouse event with this id. Counting it as
             // well would turn one tap into two.
             t.Button(SDL_MOUSEBUTTONDOWN, t.PixelOf(kHello), SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
             t.Button(SDL_MOUSEBUTTONUP, t.PixelOf(kHello), SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
         },
         2},
        {"right button on btnHello",
         [](DesktopInput& t) {
             t.Button(SDL_MOUSEBUTTONDOWN, t.PixelOf(kHello), SDL_BUTTON_RIGHT);
             t.Button(SDL_MOUSEBUTTONUP, t.PixelOf(kHello), SDL_BUTTON_RIGHT);
         },
         2},
        {"click on the background", [](DesktopInput& t) { t.Click(kBackground); }, 2},
        {"click in the bar beside the stage",
         [](DesktopInput& t) {
             // Half of offsetX falls in the left bar, level with btnHello, where a press must not
             // be pulled onto the stage.
             const ReferenceViewport vp = t.window->EventViewport();
             const Vector2 px{vp.offsetX / 2, t.PixelOf(kHello).y};
             t.Button(SDL_MOUSEBUTTONDOWN, px);
             t.Button(SDL_MOUSEBUTTONUP, px);
         },
         2},
        {"press on btnHello, drag away, release on the background",
         [](DesktopInput& t) {
             t.Button(SDL_MOUSEBUTTONDOWN, t.PixelOf(kHello));
             // A stop on the way, between btnHello at 1260 and the release at 1650, so the pointer
             // moves off in steps.
             t.Motion(t.PixelOf({540, 1450}));
             t.Motion(t.PixelOf(kBackground));
             t.Button(SDL_MOUSEBUTTONUP, t.PixelOf(kBackground));
         },
         2},
        {"two fingers, one on btnHello",
         [](DesktopInput& t) {
             // The first finger stays down on the background while the second taps, so a resting
             // finger must not block a tap elsewhere.
             t.Finger(SDL_FINGERDOWN, t.PixelOf(kBackground), 1);
             t.Finger(SDL_FINGERDOWN, t.PixelOf(kHello), 2);
             t.Finger(SDL_FINGERUP, t.PixelOf(kHello), 2);
             t.Finger(SDL_FINGERUP, t.PixelOf(kBackground), 1);
         },
         3},
    };
    for (const Gesture& g : gestures) {
        g.act(*this);
        Frames(2);
        EXPECT_EQ(CountText(), "Taps: " + std::to_string(g.taps)) << g.name;
    }
    EXPECT_EQ(engine().store().GetInt("taps", 0), 3);
    EXPECT_TRUE(Logged("hello tapped 3"));
    // The log would give away a further tap that the last count check came too early to see.
    EXPECT_FALSE(Logged("hello tapped 4"));
}

// The same spot is btnPopup while the popup is hidden and btnClose once it shows; the back key
// (Escape) closes it too.
TEST_F(DesktopInput, PopupOpensAndClosesThroughTheSameSpotAndTheBackKey) {
    if (IsSkipped()) return;
    // Both parts matter: a popup that is invisible but still blocks raycasts would swallow clicks
    // meant for the buttons below it.
    auto shown = [&] { return view->popup->alpha == 1.f && view->popup->blocksRaycasts; };
    auto hidden = [&] { return view->popup->alpha == 0.f && !view->popup->blocksRaycasts; };
    ASSERT_TRUE(hidden());
    // The first round closes the popup with a click and the second with Escape; the second also
    // shows that it opens again after closing.
    for (int round = 0; round < 2; ++round) {
        Click(kPopupSpot);
        // 20 frames are a third of a second, by which time alpha must have reached its end value.
        Frames(20);
        EXPECT_TRUE(shown()) << "round " << round;
        if (round == 0) {
            Click(kPopupSpot);
        } else {
            Key(SDLK_ESCAPE, true);
            Key(SDLK_ESCAPE, false);
        }
        Frames(20);
        EXPECT_TRUE(hidden()) << "round " << round;
    }
    EXPECT_EQ(CountText(), "Taps: 0");
}

// Letter keys and F-keys arrive as key presses; F12 is the developer's screenshot key.
TEST_F(DesktopInput, KeysArriveAsPressesAndF12TakesAScreenshot) {
    if (IsSkipped()) return;
    struct KeyLog : Component {
        std::vector<KeyCode> down;
        void Update() override {
            // Keys that go down in the same frame are recorded in the order of this list, not in
            // the order they were pressed.
            for (KeyCode k : {KeyCode::A, KeyCode::Z, KeyCode::F12, KeyCode::Escape})
                if (Engine::Current()->input().GetKeyDown(k)) down.push_back(k);
        }
    };
    auto* log = GameObject::Create("Keys")->AddComponent<KeyLog>();
    int screenshots = 0;
    pump->onScreenshotKey = [&] { ++screenshots; };
    Frame();
    Key(SDLK_a, true);
    Frame();
    Key(SDLK_a, false);
    // Z goes down and up before the next frame, and the press must still be seen.
    Key(SDLK_z, true);
    Key(SDLK_z, false);
    Frame();
    Key(SDLK_F12, true);
    Key(SDLK_F12, false);
    Key(SDLK_ESCAPE, true);
    Key(SDLK_ESCAPE, false);
    Frame();
    // Comparing the whole list also shows that releases add no entries and that F12 reaches the
    // components as well as the screenshot hook.
    EXPECT_EQ(log->down,
              (std::vector<KeyCode>{KeyCode::A, KeyCode::Z, KeyCode::F12, KeyCode::Escape}));
    EXPECT_EQ(screenshots, 1);
}

// Focus and minimising pause and resume the app (the store is written on pause); closing the
// window ends the loop, and quitting runs the quit hooks and writes the store again.
TEST_F(DesktopInput, FocusPausesAndClosingTheWindowQuits) {
    if (IsSkipped()) return;
    struct PauseLog : Component {
        std::vector<bool> pauses;
        // The counter lives in the test, not in the component, so it can be read after app->Quit()
        // whatever becomes of the scene. It has to be set before the app quits, since the hook
        // writes through it.
        int* quits = nullptr;
        void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
        void OnApplicationQuit() override { ++*quits; }
    };
    int quits = 0;
    auto* log = GameObject::Create("Pauses")->AddComponent<PauseLog>();
    log->quits = &quits;
    Frames(2);
    const std::string prefs = engine().store().Path();
    Click(kHello);
    Frames(2);
    ASSERT_EQ(CountText(), "Taps: 1");

    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(engine().IsPaused());
    // A second store opened on the same path shows what was written out, not what the engine holds
    // in memory.
    EXPECT_EQ(KeyValueStore(prefs).GetInt("taps", 0), 1) << "written on pause";
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
    EXPECT_FALSE(engine().IsPaused());
    WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    Frame();
    EXPECT_TRUE(engine().IsPaused());
    WindowEvent(SDL_WINDOWEVENT_RESTORED);
    Frame();
    EXPECT_FALSE(engine().IsPaused());
    // Four window events give four callbacks in turn; a repeated pause or resume would show up as
    // an extra entry.
    EXPECT_EQ(log->pauses, (std::vector<bool>{true, false, true, false}));
    pump->followFocus = false;  // as in a run of a fixed number of frames
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    EXPECT_FALSE(engine().IsPaused());

    Click(kHello);
    Frames(2);
    ASSERT_EQ(CountText(), "Taps: 2");
    WindowEvent(SDL_WINDOWEVENT_CLOSE);
    // A false Frame returns before the engine steps. It ends the loop but does not shut the app
    // down, which is left to the Quit call below.
    EXPECT_FALSE(Frame()) << "the loop goes on after the window closed";
    EXPECT_TRUE(engine().QuitRequested());
    app->Quit();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(KeyValueStore(prefs).GetInt("taps", 0), 2) << "written on quit";
}

}  // namespace
