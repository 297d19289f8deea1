/*
 * Feeds queued pointer and key events to the engine and checks what buttons, scroll views and
 * components make of them. Events wait in the input system until a frame runs, so a test controls
 * timing by what it queues between frames: a press and release in one frame make a tap, while a
 * drag is spread over several. The touch tests look at which button receives a click, the scroll
 * tests at the content's position and velocity, and the key test at what a component sees in its
 * update.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputSystem.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "unit/support/EngineFixture.h"
#include "unit/ui/UiTestSupport.h"

namespace {
// Two roots: "Back" with button Below over the whole middle, then "Front" (drawn later, so on
// top) with a canvas group and button Over in the centre.
class TouchTest : public EngineFixture {
  protected:
    // On screen, Back spans the full width and y 460 to 1460, Front x 340 to 740, and Over x 440
    // to 640 and y 860 to 1060. The test points are chosen against these edges.
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* back = Box("Back", nullptr, {540, 960}, {1080, 1000});
        below = back->AddComponent<Button>();
        below->AddListener([this] { clicks.push_back("below"); });
        GameObject* front = Box("Front", nullptr, {540, 960}, {400, 400}, false);
        group = front->AddComponent<CanvasGroup>();
        GameObject* over = Box("Over", front, {200, 200}, {200, 200});
        // A label on top of the button takes no touches, so the press reaches the button.
        Box("Label", over, {100, 100}, {200, 200}, false)->AddComponent<Text>();
        button = over->AddComponent<Button>();
        button->AddListener([this] { clicks.push_back("over"); });
        backCanvas = back->AddComponent<Canvas>();
    }
    // Press and release are handled in the same frame. Returns the names of the clicked buttons in
    // click order, joined by commas, so an empty string means that nothing was clicked.
    std::string Tap(Vector2 down, Vector2 up) {
        clicks.clear();
        engine->input().QueuePointerDown(down);
        engine->input().QueuePointerUp(up);
        Frames(1);
        std::string s;
        for (auto& c : clicks) s += (s.empty() ? "" : ",") + c;
        return s;
    }
    Button* below = nullptr;
    Button* button = nullptr;
    CanvasGroup* group = nullptr;
    Canvas* backCanvas = nullptr;
    std::vector<std::string> clicks;
};

class ScrollTest : public EngineFixture {
  protected:
    // A 600x800 viewport in the screen centre; content 2000 high hangs from its top edge,
    // with a button row at the top.
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* view = Box("Scroll", nullptr, {540, 960}, {600, 800});
        view->AddComponent<RectMask2D>();
        scroll = view->AddComponent<ScrollRect>();
        GameObject* content = GameObject::Create("Content", view);
        rt = content->rectTransform();
        rt->SetAnchors({0.5f, 1}, {0.5f, 1});
        rt->SetPivot({0.5f, 1});
        rt->SetSizeDelta({600, 2000});
        scroll->content = Ref<RectTransform>(rt);
        // The row's centre at 1900 of 2000 puts it against the content's top edge, which is y 1160
        // to 1360 on screen before any scrolling.
        GameObject* row = Box("Row", content, {300, 1900}, {600, 200});
        row->AddComponent<Button>()->AddListener([this] { ++rowClicks; });
        Frames(1);
    }
    // Takes steps + 2 frames: one for the press, one for each evenly spaced move, the last of
    // which lands on to, and one for the release. Giving each move its own frame lets the scroll
    // view build up a velocity.
    void Drag(Vector2 from, Vector2 to, int steps) {
        engine->input().QueuePointerDown(from);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            engine->input().QueuePointerMove(Vector2::Lerp(from, to, float(i) / steps));
            Frames(1);
        }
        engine->input().QueuePointerUp(to);
        Frames(1);
    }
    ScrollRect* scroll = nullptr;
    RectTransform* rt = nullptr;
    int rowClicks = 0;
};

// Counts the frames on which each of the three key queries is true for Escape, as seen from a
// component's Update.
class KeyReader : public Component {
  public:
    void Update() override {
        if (Engine::Current()->input().GetKeyDown(KeyCode::Escape)) ++downFrames;
        if (Engine::Current()->input().GetKey(KeyCode::Escape)) ++heldFrames;
        if (Engine::Current()->input().GetKeyUp(KeyCode::Escape)) ++upFrames;
    }
    int downFrames = 0, heldFrames = 0, upFrames = 0;
};
using KeyTest = EngineFixture;
}  // namespace

TEST_F(TouchTest, TouchGoesToTopMostTouchableButtonOnly) {
    // side lies on Back but left of Front, which begins at x 340.
    const Vector2 centre{540, 960}, side{100, 960};
    struct Case {
        const char* what;
        // With blocks off, the group is not hit at all and the touch falls through to Below. With
        // either interactable flag off, Over is still hit but does not click, so Below gets
        // nothing.
        bool blocks, groupInteractable, buttonInteractable;
        int backOrder;
        Vector2 down, up;
        const char* want;
    } cases[] = {
        {"top-most wins", true, true, true, 0, centre, centre, "over"},
        {"beside the front", true, true, true, 0, side, side, "below"},
        {"hidden group passes touches through", false, true, true, 0, centre, centre, "below"},
        {"non-interactable button swallows", true, true, false, 0, centre, centre, ""},
        {"non-interactable group swallows", true, false, true, 0, centre, centre, ""},
        {"higher sorting order draws on top", true, true, true, 1, centre, centre, "below"},
        {"released on another button", true, true, true, 0, centre, side, ""},
        {"released inside the same button", true, true, true, 0, centre, {600, 1020}, "over"},
    };
    // Each case sets all four switches, so no setting carries over from the case before.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        group->blocksRaycasts = k.blocks;
        group->interactable = k.groupInteractable;
        button->interactable = k.buttonInteractable;
        backCanvas->sortingOrder = k.backOrder;
        EXPECT_EQ(Tap(k.down, k.up), k.want);
    }
}

TEST_F(TouchTest, GroupHiddenByAClickTakesNoTouchInTheSameFrame) {
    button->AddListener([this] { group->blocksRaycasts = false; });
    // Both taps are queued before the frame runs. The first click turns the group's blocking off,
    // and the second tap must already see that, so the target has to be looked up for each press
    // and not once per frame.
    for (int i = 0; i < 2; ++i) engine->input().QueueTap({540, 960});
    Frames(1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"over", "below"}));
}

TEST_F(ScrollTest, DragMovesContentCancelsTheClickAndCoasts) {
    // A tap on the row clicks it.
    engine->input().QueueTap({540, 1260});
    Frames(1);
    EXPECT_EQ(rowClicks, 1);

    // Six moves of 50 make 300 in all, starting at the very point where the tap clicked the row.
    Drag({540, 1260}, {540, 1560}, 6);
    EXPECT_EQ(rowClicks, 1) << "a drag is not a click";
    EXPECT_NEAR(rt->anchoredPosition().y, 300, 60);  // followed the finger, then coasted a frame
    EXPECT_GT(scroll->velocity.y, 100);
    float released = rt->anchoredPosition().y;
    Frames(10);
    EXPECT_GT(rt->anchoredPosition().y, released) << "inertia keeps it going";
    EXPECT_EQ(rt->anchoredPosition().x, 0);
    // A press stops the coasting at once.
    engine->input().QueuePointerDown({540, 960});
    Frames(1);
    EXPECT_EQ(scroll->velocity.y, 0);
    engine->input().QueuePointerUp({540, 960});
    Frames(1);
}

TEST_F(ScrollTest, ContentPulledPastTheEdgeSpringsBackWithinASecond) {
    engine->input().QueuePointerDown({540, 1000});
    Frames(1);
    // The content is already at its top end, y 0, so pulling 4 * 100 downwards opens a gap above
    // it, which shows as a negative y.
    for (int i = 1; i <= 4; ++i) {
        engine->input().QueuePointerMove({540, 1000.f - 100 * i});
        Frames(1);
    }
    // Rubber band: follows, but less than the finger.
    EXPECT_LT(rt->anchoredPosition().y, -20);
    EXPECT_GT(rt->anchoredPosition().y, -400);
    engine->input().QueuePointerUp({540, 600});
    Frames(60);
    EXPECT_NEAR(rt->anchoredPosition().y, 0, 0.5);
    EXPECT_EQ(scroll->velocity.y, 0);

    // Past the bottom end as well: 2000 of content in an 800 view stops at 1200.
    rt->SetAnchoredPositionY(1500);
    // The position was written directly, with no drag before it, so the spring must also act
    // without a release to set it off.
    Frames(60);
    EXPECT_NEAR(rt->anchoredPosition().y, 1200, 0.5);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-3);
    // The normalized position runs from 0 at the bottom end to 1 at the top, so 1 is y 0 again.
    scroll->SetVerticalNormalizedPosition(1);
    EXPECT_NEAR(rt->anchoredPosition().y, 0, 1e-3);
}

TEST_F(KeyTest, KeyDownAndUpLastExactlyOneFrame) {
    auto* reader = GameObject::Create("Keys")->AddComponent<KeyReader>();
    Frames(1);
    engine->input().QueueKey(KeyCode::Escape, true);
    Frames(3);
    engine->input().QueueKey(KeyCode::Escape, false);
    Frames(3);
    EXPECT_EQ(reader->downFrames, 1);
    // The press frame and the two after it count as held. The release frame does not, as GetKey is
    // already false there.
    EXPECT_EQ(reader->heldFrames, 3);
    EXPECT_EQ(reader->upFrames, 1);
    EXPECT_FALSE(engine->input().GetKey(KeyCode::Escape));
}
