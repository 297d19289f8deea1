/*
 * Checks where rectangles end up on a 1080 by 1920 screen with y pointing up, first from anchors,
 * pivots and scales alone, then under vertical layout groups with size fitters. The geometry test
 * applies plain parameters to a parent and a child and compares the child's world rect with fixed
 * numbers. The layout test builds a nested tree, forces one rebuild, then switches a hidden child
 * on and leaves the second layout to the next frame.
 */
#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "unit/support/EngineFixture.h"
#include "unit/ui/UiTestSupport.h"

namespace {
// size is the size delta, which is added to the span between the anchors: the full size where the
// anchors coincide, an inset where they are apart and it is negative.
struct RectParams {
    Vector2 anchorMin, anchorMax, pivot, pos, size, scale{1, 1};
};

void Apply(RectTransform* rt, const RectParams& p) {
    rt->SetAnchors(p.anchorMin, p.anchorMax);
    rt->SetPivot(p.pivot);
    rt->SetAnchoredPosition(p.pos);
    rt->SetSizeDelta(p.size);
    rt->SetLocalScale(p.scale);
}

void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
    EXPECT_NEAR(got.width, want.width, 1e-3);
    EXPECT_NEAR(got.height, want.height, 1e-3);
}

using GeometryTest = EngineFixture;
using LayoutTest = EngineFixture;
}  // namespace

// In the stretched case the parent spans x 340 to 740, and the child, 400 - 20 = 380 wide about
// the same centre, starts at 350. With both scaled, the child's offset of 100 shrinks to 50, so
// its centre is at 590; its width is 100 * 2 * 0.5 = 100, so it starts at 540.
TEST_F(GeometryTest, WorldRectFollowsAnchorsPivotAndScaleOfEveryAncestor) {
    const Vector2 c{0.5f, 0.5f};
    struct Case {
        const char* what;
        RectParams parent, child;
        Rect want;  // the child's world rect
    } cases[] = {
        {"centred in the screen, offset",
         {{0, 0}, {1, 1}, c, {0, 0}, {0, 0}},
         {c, c, c, {10, 20}, {200, 100}},
         {450, 930, 200, 100}},
        {"stretched with insets",
         {c, c, c, {0, 0}, {400, 200}},
         {{0, 0}, {1, 1}, c, {0, 0}, {-20, -40}},
         {350, 880, 380, 160}},
        {"top-right corner of a scaled parent",
         {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 400}, {2, 2}},
         {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}},
         {800, 800, 100, 100}},
        {"own scale about a top-left pivot",
         {{0, 0}, {1, 1}, c, {0, 0}, {0, 0}},
         {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {100, 100}, {0.5f, 0.5f}},
         {0, 1870, 50, 50}},
        {"both scaled, child off-centre",
         {c, c, c, {0, 0}, {200, 200}, {0.5f, 0.5f}},
         {c, c, c, {100, 0}, {100, 100}, {2, 1}},
         {540, 935, 100, 50}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        GameObject* parent = GameObject::Create("P");
        GameObject* child = GameObject::Create("C", parent);
        Apply(parent->rectTransform(), k.parent);
        Apply(child->rectTransform(), k.child);
        RectTransform* rt = child->rectTransform();
        ExpectRect(rt->WorldRect(), k.want);
        // Local and world space map onto each other both ways.
        Vector2 corner = rt->TransformPoint({rt->rect().x, rt->rect().y});
        EXPECT_NEAR(corner.x, k.want.x, 1e-3);
        EXPECT_NEAR(corner.y, k.want.y, 1e-3);
        Vector2 back = rt->InverseTransformPoint({123, 456});
        Vector2 again = rt->TransformPoint(back);
        EXPECT_NEAR(again.x, 123, 1e-3);
        EXPECT_NEAR(again.y, 456, 1e-3);
        GameObject::Destroy(parent);
    }
}

TEST_F(LayoutTest, StacksActiveChildrenTopDownAndFitsNestedGroupsFirst) {
    GameObject* content = GameObject::Create("Content");
    RectTransform* crt = content->rectTransform();
    crt->SetAnchors({0.5f, 1}, {0.5f, 1});
    crt->SetPivot({0.5f, 1});
    crt->SetSizeDelta({600, 10});
    auto* group = content->AddComponent<VerticalLayoutGroup>();
    group->paddingTop = 10;
    group->paddingBottom = 20;
    group->spacing = 5;
    content->AddComponent<ContentSizeFitter>();

    GameObject* a = Box("A", content, {300, 0}, {600, 100});
    // A nested group whose height comes from its own two children.
    GameObject* b = Box("B", content, {300, 0}, {600, 1});
    // B starts 1 high and reaches 50 only once its own group and fitter have run, so they must run
    // before the outer group stacks it.
    b->AddComponent<VerticalLayoutGroup>();
    b->AddComponent<ContentSizeFitter>();
    Box("B1", b, {300, 0}, {600, 25});
    Box("B2", b, {300, 0}, {600, 25});
    GameObject* hidden = Box("Hidden", content, {300, 0}, {600, 500});
    hidden->SetActive(false);
    GameObject* c = Box("C", content, {300, 0}, {600, 80});
    // A bottom pivot, unlike its siblings, shows that stacking lines up edges and not pivot
    // points.
    c->rectTransform()->SetPivot({0.5f, 0});

    LayoutRebuilder::ForceRebuildLayoutImmediate(crt);

    // 10 + 100 + 5 + 50 + 5 + 80 + 20 = 270: the hidden child adds neither its height nor a
    // spacing. The pivot is on the top edge, so the fitter grows the content downwards from 1920.
    ExpectRect(crt->WorldRect(), {240, 1920 - 270, 600, 270});
    ExpectRect(a->rectTransform()->WorldRect(), {240, 1810, 600, 100});
    ExpectRect(b->rectTransform()->WorldRect(), {240, 1755, 600, 50});
    ExpectRect(b->Child(1)->rectTransform()->WorldRect(), {240, 1755, 600, 25});
    ExpectRect(c->rectTransform()->WorldRect(), {240, 1670, 600, 80});

    // A child switched on joins the stack at the next frame's rebuild.
    hidden->SetActive(true);
    Frames(1);
    // The 270 from before, plus 500 for the new child and one more spacing of 5.
    EXPECT_NEAR(crt->rect().height, 775, 1e-3);
    EXPECT_NEAR(c->rectTransform()->WorldRect().y, 1920 - 775 + 20, 1e-3);
}
