#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/RecycledList.h"
#include "platform/GameObject.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "unit/support/EngineFixture.h"
#include "unit/ui/UiTestSupport.h"

namespace {
// The geometry as defined, walked up the parents on every call with nothing kept: what the
// cached rects must always equal, to the bit (the arithmetic is the same).
Rect FreshRect(const RectTransform* rt) {
    const RectTransform* p = rt->parentRect();
    return rt->RectIn(p ? FreshRect(p) : RectTransform::kScreenRect);
}

Vector2 FreshPoint(const RectTransform* rt, Vector2 local) {
    const RectTransform* p = rt->parentRect();
    const Rect pr = p ? FreshRect(p) : RectTransform::kScreenRect;
    const Vector2 lo = rt->anchorMin(), hi = rt->anchorMax(), pv = rt->pivot();
    const Vector2 at{pr.x + pr.width * (lo.x + (hi.x - lo.x) * pv.x) + rt->anchoredPosition().x,
                     pr.y + pr.height * (lo.y + (hi.y - lo.y) * pv.y) + rt->anchoredPosition().y};
    const Vector2 inParent = at + local * rt->localScale();
    return p ? FreshPoint(p, inParent) : inParent;
}

Rect FreshWorldRect(const RectTransform* rt) {
    const Rect r = FreshRect(rt);
    const Vector2 a = FreshPoint(rt, {r.x, r.y}), b = FreshPoint(rt, {r.xMax(), r.yMax()});
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

void ExpectSame(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.width, want.width) << what;
    EXPECT_EQ(got.height, want.height) << what;
}

void ExpectNear(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
    EXPECT_NEAR(got.width, want.width, 1e-3);
    EXPECT_NEAR(got.height, want.height, 1e-3);
}

void Collect(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (auto& ch : go->children()) Collect(ch.get(), out);
}

// Every object's cached rect and world rect equal the fresh ones.
void ExpectCachesFresh(GameObject* root, const std::string& after) {
    std::vector<GameObject*> all;
    Collect(root, all);
    for (GameObject* g : all) {
        const RectTransform* rt = g->rectTransform();
        ExpectSame(rt->rect(), FreshRect(rt), g->Path() + " rect after " + after);
        ExpectSame(rt->WorldRect(), FreshWorldRect(rt), g->Path() + " world rect after " + after);
    }
}

struct Placement {
    Vector2 anchorMin, anchorMax, pivot, pos, size;
    bool operator==(const Placement&) const = default;
};

std::vector<Placement> Placements(GameObject* root) {
    std::vector<GameObject*> all;
    Collect(root, all);
    std::vector<Placement> out;
    for (GameObject* g : all) {
        const RectTransform* rt = g->rectTransform();
        out.push_back({rt->anchorMin(), rt->anchorMax(), rt->pivot(), rt->anchoredPosition(),
                       rt->sizeDelta()});
    }
    return out;
}

using RectCacheTest = EngineFixture;
}  // namespace

// The frame lays out only what was marked and reads rects it keeps; after every kind of change
// the kept rects match a fresh computation and a full layout of the tree changes nothing (a
// change that forgot to mark its layout would leave a row where a full walk moves it).
TEST_F(RectCacheTest, KeptRectsAndMarkedLayoutsFollowEveryChange) {
    GameObject* panel = Box("Panel", nullptr, {540, 960}, {800, 1000}, false);
    GameObject* fill = GameObject::Create("Fill", panel);
    fill->rectTransform()->Stretch();
    fill->rectTransform()->SetSizeDelta({-40, -40});
    GameObject* dot = GameObject::Create("Dot", fill);
    dot->rectTransform()->SetAnchors({1, 1}, {1, 1});
    dot->rectTransform()->SetSizeDelta({20, 20});

    // Rows sharing the height of a group that fills the panel.
    GameObject* bars = GameObject::Create("Bars", fill);
    bars->rectTransform()->Stretch();
    bars->AddComponent<VerticalLayoutGroup>()->controlChildHeight = true;
    GameObject* bar = Box("Bar0", bars, {0, 0}, {100, 10}, false);
    Box("Bar1", bars, {0, 0}, {100, 10}, false);
    GameObject* list = GameObject::Create("List", panel);
    RectTransform* lrt = list->rectTransform();
    lrt->SetAnchors({0.5f, 1}, {0.5f, 1});
    lrt->SetPivot({0.5f, 1});
    lrt->SetSizeDelta({600, 10});
    list->AddComponent<VerticalLayoutGroup>()->spacing = 10;
    list->AddComponent<ContentSizeFitter>();
    GameObject* rowA = Box("RowA", list, {300, 0}, {600, 100}, false);
    GameObject* rowB = Box("RowB", list, {300, 0}, {600, 50}, false);
    rowB->SetActive(false);
    GameObject* label = Box("Label", list, {300, 0}, {600, 40}, false);
    Text* text = label->AddComponent<Text>();
    text->SetText("one line");
    GameObject* other = Box("Other", panel, {150, 150}, {300, 300}, false);

    auto world = [](GameObject* g) { return g->rectTransform()->WorldRect(); };
    auto listHeight = [&] { return lrt->rect().height; };

    struct Case {
        const char* what;
        std::function<void()> apply;
        std::function<void()> expect;
    } cases[] = {
        {"the first frames", [] {},
         [&] {
             EXPECT_FLOAT_EQ(listHeight(), 100 + 10 + 40);
             EXPECT_FLOAT_EQ(bar->rectTransform()->rect().height, 960 / 2);
             ExpectNear(world(dot), {910, 1430, 20, 20});
         }},
        {"a child of a resized parent",
         [&] {
             panel->rectTransform()->SetSizeDelta({600, 800});
         },
         [&] {
             ExpectNear(world(fill), {260, 580, 560, 760});
             ExpectNear(world(dot), {810, 1330, 20, 20});
             EXPECT_FLOAT_EQ(bar->rectTransform()->rect().height, 760 / 2);
             ExpectNear(world(label), {240, 1360 - 150, 600, 40});
         }},
        {"a scaled ancestor",
         [&] {
             panel->rectTransform()->SetLocalScale({0.5f, 0.5f});
         },
         [&] {
             ExpectNear(world(dot), {675, 1145, 10, 10});
             EXPECT_FLOAT_EQ(dot->rectTransform()->rect().width, 20);
         }},
        {"the ancestor moved and back to full size",
         [&] {
             panel->rectTransform()->SetLocalScale({1, 1});
             panel->rectTransform()->SetAnchoredPosition({500, 900});
         },
         [&] {
             ExpectNear(world(dot), {770, 1270, 20, 20});
         }},
        {"an object activated inside a layout group", [&] { rowB->SetActive(true); },
         [&] {
             EXPECT_FLOAT_EQ(listHeight(), 100 + 10 + 50 + 10 + 40);
             EXPECT_FLOAT_EQ(label->rectTransform()->anchoredPosition().y, -170 - 20);
         }},
        {"a text whose content grew under a fitter",
         [&] {
             text->SetText("one line\nand another");
             label->rectTransform()->SetHeight(80);
         },
         [&] { EXPECT_FLOAT_EQ(listHeight(), 100 + 10 + 50 + 10 + 80); }},
        {"a reparented object", [&] { rowA->SetParent(other); },
         [&] {
             EXPECT_FLOAT_EQ(listHeight(), 50 + 10 + 80);
             // Still anchored to the top edge the list gave it, now of its new parent.
             const Rect o = world(other);
             ExpectNear(world(rowA), {o.x, o.yMax() - 100, 600, 100});
         }},
        {"a stacked row placed by hand", [&] { rowB->rectTransform()->SetAnchoredPositionY(-500); },
         [&] { EXPECT_FLOAT_EQ(rowB->rectTransform()->anchoredPosition().y, -25); }},
        {"a row destroyed", [&] { GameObject::Destroy(rowB); },
         [&] { EXPECT_FLOAT_EQ(listHeight(), 80); }},
        {"the group's fitter switched off and the list resized by hand",
         [&] {
             list->GetComponent<ContentSizeFitter>()->SetEnabled(false);
             lrt->SetSizeDelta({600, 300});
         },
         [&] { EXPECT_FLOAT_EQ(listHeight(), 300); }},
        {"the fitter on again", [&] { list->GetComponent<ContentSizeFitter>()->SetEnabled(true); },
         [&] { EXPECT_FLOAT_EQ(listHeight(), 80); }},
    };
    for (auto& c : cases) {
        // Every rect read before the change, so that stale kept values would show.
        ExpectCachesFresh(panel, std::string("the change before ") + c.what);
        c.apply();
        ExpectCachesFresh(panel, c.what);
        Frames(2);
        SCOPED_TRACE(c.what);
        c.expect();
        ExpectCachesFresh(panel, c.what);
        const auto laidOut = Placements(panel);
        LayoutRebuilder::ForceRebuildLayoutImmediate(panel->rectTransform());
        EXPECT_TRUE(Placements(panel) == laidOut) << "a full layout moved something";
    }
}

// A still frame runs no layout: a group setting changed without marking stays unapplied until
// the layout is marked. A change deep in nested fitted groups settles in one frame, as a full
// walk would: the inner group's new height marks the outer one, which runs after it.
TEST_F(RectCacheTest, OnlyMarkedLayoutsRunAndNestedGroupsSettleInOneFrame) {
    GameObject* list = Box("List", nullptr, {540, 960}, {600, 10}, false);
    auto* group = list->AddComponent<VerticalLayoutGroup>();
    list->AddComponent<ContentSizeFitter>();
    GameObject* row = Box("Row", list, {300, 0}, {600, 10}, false);
    row->AddComponent<VerticalLayoutGroup>();
    row->AddComponent<ContentSizeFitter>();
    GameObject* line = Box("Line", row, {300, 0}, {600, 100}, false);
    Frames(2);  // a fitter that resized its object looks once more in the next frame
    RectTransform* lrt = list->rectTransform();
    ASSERT_FLOAT_EQ(lrt->rect().height, 100);

    group->paddingTop = 30;
    Frames(2);
    EXPECT_FLOAT_EQ(lrt->rect().height, 100);
    lrt->MarkLayoutDirty();
    Frames(1);
    EXPECT_FLOAT_EQ(lrt->rect().height, 130);
    EXPECT_FLOAT_EQ(row->rectTransform()->anchoredPosition().y, -30 - 50);

    Frames(1);
    line->rectTransform()->SetSizeDelta({600, 250});
    Frames(1);
    EXPECT_FLOAT_EQ(row->rectTransform()->rect().height, 250);
    EXPECT_FLOAT_EQ(lrt->rect().height, 280);
    EXPECT_FLOAT_EQ(row->rectTransform()->anchoredPosition().y, -30 - 125);
}

// Rows of a long list are placed again when they are bound to other entries: each row's kept
// world rect follows the entry it shows.
TEST_F(RectCacheTest, ARecycledRowIsWhereItsNewEntryIs) {
    GameObject* view = Box("Scroll", nullptr, {540, 960}, {600, 800});
    view->AddComponent<RectMask2D>();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->movementType = MovementType::Clamped;
    RectTransform* content = GameObject::Create("Content", view)->rectTransform();
    content->SetAnchors({0.5f, 1}, {0.5f, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({600, 0});
    scroll->content = Ref<RectTransform>(content);
    auto* list = view->AddComponent<RecycledList>();
    list->scroll = Ref<ScrollRect>(scroll);
    list->rowHeight = 100;
    list->margin = 1;
    list->makeRow = [](GameObject* parent) {
        GameObject* row = GameObject::Create("row", parent);
        row->rectTransform()->SetSizeDelta({600, 100});
        return row;
    };
    list->bindRow = [](GameObject* row, int index) { row->SetName(std::to_string(index)); };
    list->SetCount(200);
    Frames(1);

    const float viewTop = 960 + 400;
    for (float y : {0.f, 350.f, 1000.f, 5050.f, 300.f}) {
        ExpectCachesFresh(view, "the scroll before " + std::to_string(y));
        content->SetAnchoredPositionY(y);
        Frames(1);
        SCOPED_TRACE(y);
        ExpectCachesFresh(view, "a scroll to " + std::to_string(y));
        int shown = 0;
        for (int i = 0; i < list->count(); ++i)
            if (GameObject* row = list->RowAt(i)) {
                ++shown;
                const float top = viewTop + y - 100.f * static_cast<float>(i);
                ExpectNear(row->rectTransform()->WorldRect(), {240, top - 100, 600, 100});
            }
        EXPECT_GT(shown, 7);
    }
}

// What is worked out from an object's place (a scroll view's bounds) is kept under its world
// stamp: the stamp moves with every change that can move the object, and with no other.
TEST_F(RectCacheTest, TheWorldStampMovesWithEveryChangeThatCanMoveTheObject) {
    GameObject* root = Box("Root", nullptr, {540, 960}, {800, 800}, false);
    GameObject* mid = Box("Mid", root, {400, 400}, {400, 400}, false);
    GameObject* leaf = GameObject::Create("Leaf", mid);
    leaf->rectTransform()->Stretch();
    GameObject* below = Box("Below", leaf, {0, 0}, {10, 10}, false);
    GameObject* other = Box("Other", nullptr, {100, 100}, {10, 10}, false);
    RectTransform* rt = leaf->rectTransform();
    struct Case {
        const char* what;
        std::function<void()> apply;
        bool moves;
    } cases[] = {
        {"nothing", [] {}, false},
        {"an unrelated object moved",
         [&] {
             other->rectTransform()->SetAnchoredPosition({300, 300});
         },
         false},
        {"a child moved",
         [&] {
             below->rectTransform()->SetLocalScale({2, 2});
         },
         false},
        {"the same place written again",
         [&] {
             mid->rectTransform()->SetAnchoredPosition({400, 400});
         },
         false},
        {"the parent moved", [&] { mid->rectTransform()->SetAnchoredPositionX(390); }, true},
        {"the root scaled",
         [&] {
             root->rectTransform()->SetLocalScale({0.5f, 0.5f});
         },
         true},
        {"the parent resized",
         [&] {
             mid->rectTransform()->SetSizeDelta({300, 300});
         },
         true},
        {"its own pivot",
         [&] {
             rt->SetPivot({0, 0});
         },
         true},
        {"moved to another parent", [&] { leaf->SetParent(other); }, true},
    };
    for (auto& c : cases) {
        const uint64_t before = rt->WorldStamp();
        c.apply();
        EXPECT_EQ(rt->WorldStamp() != before, c.moves) << c.what;
        ExpectSame(rt->WorldRect(), FreshWorldRect(rt), c.what);
    }
}
