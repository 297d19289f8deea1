/*
 * Checks that active states, update calls and layout stay right while objects are hidden, shown,
 * moved, created and destroyed. The tests drive a live engine through tables of steps that share
 * one tree, so a step starts from the state the one before it left, and reordering a table changes
 * its expected values. Active states are compared with a plain walk up the parents, update calls
 * are gathered in g_updates, and layout is compared with heights and positions worked out by hand.
 * Active states must be right at once after a change, while updates and layout are checked after
 * frames have run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "unit/support/EngineFixture.h"

namespace {
// The active state as the definition has it: this object and every ancestor active.
bool WalkedActive(const GameObject* go) {
    // Reads only the objects' own flags, not activeInHierarchy, so a stale cached state can't
    // agree with itself.
    for (const GameObject* g = go; g; g = g->parent())
        if (!g->activeSelf()) return false;
    return true;
}

// Takes the whole list, not just the object that changed, because hiding or moving one object
// alters the state of its descendants too. No frame runs between a change and this check.
void ExpectCacheFresh(const std::vector<GameObject*>& all, const std::string& after) {
    for (const GameObject* g : all)
        EXPECT_EQ(g->activeInHierarchy(), WalkedActive(g)) << g->Path() << " after " << after;
}

// Tags in the order their Update ran. It outlives a single test, hence the clearing in SetUp, and
// must also be cleared just before the frame being measured.
std::vector<std::string> g_updates;

class Ticker : public Component {
  public:
    std::string tag;
    void Update() override { g_updates.push_back(tag); }
};
// Per-frame work inherited from a base other than Component.
class InheritedTicker : public Ticker {};

class FrameCacheTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_updates.clear();
    }
};
}  // namespace

// Walks through the cases where an object's own flag and its state in the tree part ways. Hiding a
// under a hidden root changes no visible state, yet it must be remembered: when the root is shown
// again, a, b and c have to stay inactive.
TEST_F(FrameCacheTest, CachedActiveStateFollowsEveryChangeOfAnAncestorOrParent) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root);
    GameObject* b = GameObject::Create("b", a);
    GameObject* c = GameObject::Create("c", b);
    GameObject* other = GameObject::Create("other");
    std::vector<GameObject*> all{root, a, b, c, other};
    struct Step {
        const char* what;
        std::function<void()> apply;
    } steps[] = {{"the root hidden", [&] { root->SetActive(false); }},
                 {"a hidden under a hidden root", [&] { a->SetActive(false); }},
                 {"the root shown, a still hidden", [&] { root->SetActive(true); }},
                 {"b moved under other", [&] { b->SetParent(other); }},
                 {"other hidden", [&] { other->SetActive(false); }},
                 {"b moved back under hidden a", [&] { b->SetParent(a); }},
                 {"a shown", [&] { a->SetActive(true); }},
                 {"c made a root", [&] { c->SetParent(nullptr); }},
                 {"a child made under hidden other",
                  [&] { all.push_back(GameObject::Create("late", other)); }},
                 {"other shown", [&] { other->SetActive(true); }},
                 {"c hidden, then moved under other", [&] {
                      // Hidden by its own flag before the move, so c must stay inactive even
                      // though its new parent is shown.
                      c->SetActive(false);
                      c->SetParent(other);
                  }}};
    ExpectCacheFresh(all, "creation");
    for (auto& s : steps) {
        s.apply();
        ExpectCacheFresh(all, s.what);
    }

    // Any sequence of hides, shows and moves keeps every cached state true to the tree.
    Random rng(7);
    // The seed is fixed, so a failing step number comes up again on the next run. The list holds
    // six objects by now, as an earlier step added one.
    for (int i = 0; i < 400; ++i) {
        GameObject* g = all[static_cast<size_t>(rng.Range(0, static_cast<int>(all.size())))];
        // About one step in four moves an object, and about one in four of those moves makes it a
        // root. The others flip the object's own flag.
        if (rng.Range(0, 3) == 0) {
            GameObject* p = all[static_cast<size_t>(rng.Range(0, static_cast<int>(all.size())))];
            g->SetParent(rng.Range(0, 4) == 0 ? nullptr : p);  // its own subtree is refused
        } else {
            g->SetActive(!g->activeSelf());
        }
        ExpectCacheFresh(all, "random step " + std::to_string(i));
        // Stops at the first wrong state, since later steps would only repeat the same failure.
        if (HasFailure()) break;
    }
}

// The second ticker sits under a root of its own, created between the two children of parent. A
// walk of the tree would give first, third, second, so the expected order can only come from
// creation order.
TEST_F(FrameCacheTest, UpdatesRunInCreationOrderForEveryActiveClassWithPerFrameWork) {
    GameObject* parent = GameObject::Create("parent");
    auto* first = GameObject::Create("first", parent)->AddComponent<Ticker>();
    first->tag = "first";
    auto* second = GameObject::Create("second")->AddComponent<InheritedTicker>();
    second->tag = "second";
    auto* third = GameObject::Create("third", parent)->AddComponent<Ticker>();
    third->tag = "third";
    // Lets the new components get through their first frames, then the log is emptied so that
    // exactly one frame is measured.
    Frames(2);
    g_updates.clear();
    Frames(1);
    EXPECT_EQ(g_updates, (std::vector<std::string>{"first", "second", "third"}));

    struct Case {
        const char* what;
        std::function<void()> apply;
        std::vector<std::string> want;
    } cases[] = {
        {"their parent hidden", [&] { parent->SetActive(false); }, {"second"}},
        {"their parent shown", [&] { parent->SetActive(true); }, {"first", "second", "third"}},
        {"one disabled", [&] { second->SetEnabled(false); }, {"first", "third"}},
        {"moved under a hidden object",
         [&] {
             // Undoes the previous case, so second is expected again here. The first ticker stays
             // under the hidden object from now on, which is why the last case is left with second
             // alone.
             second->SetEnabled(true);
             GameObject* hidden = GameObject::Create("hidden");
             hidden->SetActive(false);
             first->gameObject()->SetParent(hidden);
         },
         {"second", "third"}},
        {"one destroyed", [&] { GameObject::Destroy(third->gameObject()); }, {"second"}},
    };
    for (auto& c : cases) {
        c.apply();
        Frames(1);  // a destroyed one still updates in the frame it was destroyed in
        g_updates.clear();
        Frames(1);
        EXPECT_EQ(g_updates, c.want) << c.what;
    }
}

// Layout runs for the layout components of active objects only, deepest first, so a frame
// lays out exactly what a walk of the whole tree would, whatever changed.
TEST_F(FrameCacheTest, LayoutFollowsEveryChangeThatMovesARow) {
    GameObject* list = GameObject::Create("list");
    RectTransform* lrt = list->rectTransform();
    // With the pivot at the top edge, a row's y is minus its distance from the top of the list,
    // and growing the list leaves that edge in place.
    lrt->SetPivot({0.5f, 1});
    lrt->SetSizeDelta({600, 10});
    // The fitter replaces the height of 10 set above with the sum of the rows and the gaps of 10
    // between them.
    auto* group = list->AddComponent<VerticalLayoutGroup>();
    group->spacing = 10;
    list->AddComponent<ContentSizeFitter>();
    // A row that is itself a fitted group of two lines: its height is known only after its
    // own layout, which must come before the list stacks it.
    auto row = [&](const std::string& name, float lineHeight) {
        GameObject* r = GameObject::Create(name, list);
        r->rectTransform()->SetPivot({0.5f, 1});
        r->AddComponent<VerticalLayoutGroup>();
        r->AddComponent<ContentSizeFitter>();
        // No spacing is set on the row's own group, so a row is as tall as its two lines: 2 x 20 =
        // 40 for r0 and 2 x 30 = 60 for r1.
        for (int i = 0; i < 2; ++i)
            GameObject::Create(name + "_line" + std::to_string(i), r)
                ->rectTransform()
                ->SetSizeDelta({500, lineHeight});
        return r;
    };
    GameObject* r0 = row("r0", 20);
    GameObject* r1 = row("r1", 30);
    auto top = [](GameObject* g) { return g->rectTransform()->anchoredPosition().y; };
    auto height = [](GameObject* g) { return g->rectTransform()->rect().height; };

    struct Case {
        const char* what;
        std::function<void()> apply;
        std::function<void()> expect;
    } cases[] = {
        {"first frame", [] {},
         [&] {
             // r0 is 40 high and the gap is 10, so r1 starts at -50, and the list is 40 + 10 + 60
             // = 110 high.
             EXPECT_FLOAT_EQ(height(r0), 40);
             EXPECT_FLOAT_EQ(top(r1), -50);
             EXPECT_FLOAT_EQ(height(list), 40 + 10 + 60);
         }},
        {"a line grown",
         [&] {
             // Only one of the two lines grows, so r0 becomes 50 + 20 = 70 and pushes r1 down to
             // -(70 + 10) = -80.
             RectTransform* line = r0->Child(0)->rectTransform();
             line->SetSizeDelta({line->sizeDelta().x, 50});
         },
         [&] {
             EXPECT_FLOAT_EQ(height(r0), 70);
             EXPECT_FLOAT_EQ(top(r1), -80);
         }},
        {"a row added", [&] { row("r2", 5); },
         [&] { EXPECT_FLOAT_EQ(height(list), 70 + 10 + 60 + 10 + 10); }},
        {"a row hidden", [&] { r0->SetActive(false); },
         [&] {
             // A hidden row takes neither its height nor its gap: r1 moves to the top, and r1 and
             // r2 leave 60 + 10 + 10 = 80.
             EXPECT_FLOAT_EQ(top(r1), 0);
             EXPECT_FLOAT_EQ(height(list), 60 + 10 + 10);
         }},
        {"the row shown again", [&] { r0->SetActive(true); },
         [&] { EXPECT_FLOAT_EQ(top(r1), -80); }},
        {"a row destroyed", [&] { GameObject::Destroy(r0); }, [&] { EXPECT_FLOAT_EQ(top(r1), 0); }},
        {"a row moved elsewhere", [&] { r1->SetParent(nullptr); },
         [&] { EXPECT_FLOAT_EQ(height(list), 10); }},
    };
    for (auto& c : cases) {
        c.apply();
        Frames(2);  // a destroyed row leaves at the end of its frame
        SCOPED_TRACE(c.what);
        c.expect();
    }

    // Under a hidden parent, or with the group disabled, rows placed by hand stay put.
    GameObject* hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    list->SetParent(hidden);
    // The only row left in the list, as r0 was destroyed and r1 moved out. Laid out, it would sit
    // at 0, so the odd value -123 shows whether the group has run.
    GameObject* r2 = list->Find("r2");
    r2->rectTransform()->SetAnchoredPositionY(-123);
    Frames(1);
    EXPECT_FLOAT_EQ(top(r2), -123);
    // The list is active again here, so the disabled group alone must now keep the row where it
    // is.
    list->SetParent(nullptr);
    group->SetEnabled(false);
    Frames(1);
    EXPECT_FLOAT_EQ(top(r2), -123);
    // Proves that the group could have moved the row all along: once enabled, it puts it back at
    // 0.
    group->SetEnabled(true);
    Frames(1);
    EXPECT_FLOAT_EQ(top(r2), 0);
}
