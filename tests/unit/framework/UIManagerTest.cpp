/*
 * Drives a UIManager through real engine frames with stub screens and popups, and checks which
 * view it finds, shows, or hands the back key to. The stubs append their object's name and the
 * callback to one shared list, so a test can compare the exact order of calls. Build must run
 * first and one frame must follow, because lookups return null until the manager has had that
 * frame. The last test needs no manager and exercises the fade helper on a bare CanvasGroup.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/FrameWorkUtility.h"
#include "framework/UIManager.h"
#include "platform/GameObject.h"
#include "platform/tween/TweenUi.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputSystem.h"
#include "unit/support/EngineFixture.h"

namespace {
std::vector<std::string> g_calls;

class ScreenA : public ScreenBase {
  public:
    void OnShow() override {
        ScreenBase::OnShow();
        g_calls.push_back(gameObject()->name() + ".OnShow");
    }
    bool OnBack() override {
        g_calls.push_back(gameObject()->name() + ".OnBack");
        return false;
    }
};
// Inherits the recording callbacks but has its own class name, so it is looked up separately from
// ScreenA and does not count as a duplicate of it.
class ScreenB : public ScreenA {};
class PopupA : public PopupBase {
  public:
    bool takes = false;
    bool OnBack() override {
        g_calls.push_back(gameObject()->name() + ".OnBack");
        return takes;
    }
};

class UIManagerTest : public EngineFixture {
  protected:
    template <class T>
    static Ref<T> View(const std::string& name) {
        GameObject* go = GameObject::Create(name);
        auto* v = go->AddComponent<T>();
        auto* cg = go->AddComponent<CanvasGroup>();
        // The two view bases name their group field differently. The branch not chosen is never
        // instantiated, so T needs only the field of its own base.
        if constexpr (std::is_base_of_v<ScreenBase, T>)
            v->cvGroup = Ref<CanvasGroup>(cg);
        else
            v->canvasGroup = Ref<CanvasGroup>(cg);
        return Ref<T>(v);
    }
    void Build() {
        g_calls.clear();
        engine->RegisterScene(1, "UI", [this] {
            auto* m = GameObject::Create("UIManager")->AddComponent<UIManager>();
            first = View<ScreenA>("first");
            second = View<ScreenA>("second");  // same class: a duplicate name
            other = View<ScreenB>("other");
            p1 = View<PopupA>("p1");
            p2 = View<PopupA>("p2");
            // Array order matters: the earlier of two views with one class name wins the lookup,
            // and the back key walks each array from its end.
            m->arrScreens = {first, second, other};
            m->arrPopups = {p1, p2};
            manager = Ref<UIManager>(m);
        });
        ASSERT_TRUE(engine->StartScene(1));
    }
    Ref<UIManager> manager;
    Ref<ScreenA> first, second;
    Ref<ScreenB> other;
    Ref<PopupA> p1, p2;
};
}  // namespace

TEST_F(UIManagerTest, ViewsAreFoundOnlyAfterSetUpAndDuplicatesLoseWithOneError) {
    Build();
    EXPECT_EQ(manager->GetScreen<ScreenA>(), nullptr);  // before the manager's first frame
    EXPECT_EQ(manager->HidePopup<PopupA>(), nullptr);
    Frames(1);
    EXPECT_EQ(manager->GetScreen<ScreenA>(), first.get());
    EXPECT_EQ(manager->GetScreen<ScreenB>(), other.get());
    EXPECT_EQ(manager->GetPopup<PopupA>(), p1.get());
    EXPECT_TRUE(Logged("Invalid screen name ScreenA on second"));
    EXPECT_FALSE(Logged("Invalid screen name ScreenB"));
    // Every view, duplicates included, starts hidden and untouchable.
    for (CanvasGroup* cg : {first->cvGroup.get(), second->cvGroup.get(), p2->canvasGroup.get()}) {
        EXPECT_EQ(cg->alpha, 0.f);
        EXPECT_FALSE(cg->blocksRaycasts);
    }
    EXPECT_EQ(manager->GetScreen<ScreenBase>(), nullptr);  // exact class name only
    EXPECT_EQ(ScreenA().GetName(), "ScreenA");
}

TEST_F(UIManagerTest, ShowingAShownScreenCallsOnShowAgain) {
    Build();
    Frames(1);
    manager->ShowScreen<ScreenA>();
    manager->ShowScreen<ScreenA>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first.OnShow", "first.OnShow"}));
    EXPECT_TRUE(first->isShowing);
    EXPECT_EQ(first->cvGroup->alpha, 1.f);  // at once, not on the next tween phase
    manager->HideScreen<ScreenA>();
    EXPECT_FALSE(first->isShowing);
}

TEST_F(UIManagerTest, TheBackKeyGoesToPopupsLastFirstThenScreensUntilOneTakesIt) {
    Build();
    Frames(1);
    g_calls.clear();
    engine->input().QueueKey(KeyCode::Escape, true);
    Frames(1);
    // No view has been shown here, yet all five are asked. That includes second, which lost the
    // name lookup to first.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p2.OnBack", "p1.OnBack", "other.OnBack",
                                                 "second.OnBack", "first.OnBack"}));
    g_calls.clear();
    p1->takes = true;
    // The key is still down from the first press, so a release is queued ahead of the next press.
    engine->input().QueueKey(KeyCode::Escape, false);
    engine->input().QueueKey(KeyCode::Escape, true);
    Frames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p2.OnBack", "p1.OnBack"}));
}

TEST_F(UIManagerTest, HidingDuringAFadeInFadesFromWhereItStoodAndStopsTouchesAtOnce) {
    GameObject* go = GameObject::Create("view");
    auto* cg = go->AddComponent<CanvasGroup>();
    cg->alpha = 0;
    FrameWorkUtility::SetActive(cg, true, 1.f);
    EXPECT_TRUE(cg->blocksRaycasts);
    // Thirty frames must end inside the fade, as the two assertions on mid require; otherwise the
    // hide below would not interrupt anything.
    Frames(30);
    const float mid = cg->alpha;
    ASSERT_GT(mid, 0.f);
    ASSERT_LT(mid, 1.f);
    FrameWorkUtility::SetActive(cg, false, 1.f);
    EXPECT_FALSE(cg->blocksRaycasts);
    EXPECT_FALSE(cg->interactable);
    Frames(1);
    EXPECT_LT(cg->alpha, mid);  // the fade-in was cut short
    Frames(70);
    EXPECT_EQ(cg->alpha, 0.f);
}
