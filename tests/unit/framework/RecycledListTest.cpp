#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "framework/RecycledList.h"
#include "platform/GameObject.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "unit/support/EngineFixture.h"
#include "unit/ui/UiTestSupport.h"

using Window = RecycledList::Window;

// Which entries get a row, from where the view's edges stand below the content's top.
TEST(RecycledListWindow, EntriesInViewWidenedByTheMargin) {
    const struct {
        const char* what;
        int count;
        float height, spacing, paddingTop, top, bottom;
        int margin;
        Window want;
    } cases[] = {
        {"at the top", 100, 100, 0, 0, 0, 800, 2, {0, 10}},
        {"part way, rows cut at both edges", 100, 100, 0, 0, 1050, 1850, 2, {8, 21}},
        {"edges on row boundaries", 100, 100, 0, 0, 1000, 1800, 0, {10, 18}},
        {"at the end", 100, 100, 0, 0, 9200, 10000, 2, {90, 100}},
        {"pulled past the end", 100, 100, 0, 0, 9500, 10300, 2, {93, 100}},
        {"pulled past the top", 100, 100, 0, 0, -500, 300, 2, {0, 5}},
        {"wholly past the end", 100, 100, 0, 0, 12000, 12800, 2, {100, 100}},
        {"shorter than the view", 3, 100, 0, 0, 0, 800, 2, {0, 3}},
        {"empty", 0, 100, 0, 0, 0, 800, 2, {0, 0}},
        {"padding and spacing", 50, 100, 20, 50, 0, 400, 0, {0, 3}},
        {"inside the spacing between two rows", 50, 100, 20, 0, 105, 115, 0, {1, 1}},
    };
    for (const auto& c : cases) {
        const Window w = RecycledList::VisibleWindow(c.count, c.height, c.spacing, c.paddingTop,
                                                     c.top, c.bottom, c.margin);
        EXPECT_EQ(w.first, c.want.first) << c.what;
        EXPECT_EQ(w.end, c.want.end) << c.what;
    }
}

namespace {

// A 600x800 view in the screen's centre; rows 100 high hang from the content's top edge.
class RecycledListTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* view = Box("Scroll", nullptr, {540, 960}, {600, 800});
        view->AddComponent<RectMask2D>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->movementType = MovementType::Clamped;
        GameObject* content = GameObject::Create("Content", view);
        rt = content->rectTransform();
        rt->SetAnchors({0.5f, 1}, {0.5f, 1});
        rt->SetPivot({0.5f, 1});
        rt->SetSizeDelta({600, 0});
        scroll->content = Ref<RectTransform>(rt);
        list = view->AddComponent<RecycledList>();
        list->scroll = Ref<ScrollRect>(scroll);
        list->rowHeight = 100;
        list->margin = 1;
        list->makeRow = [](GameObject* parent) {
            GameObject* row = GameObject::Create("row", parent);
            row->rectTransform()->SetSizeDelta({600, 100});
            return row;
        };
        list->bindRow = [this](GameObject* row, int index) {
            row->SetName("Row_" + std::to_string(index));
            bound.push_back(index);
        };
    }
    // The entry each active row shows, in entry order, checked against its name.
    std::vector<int> Shown() {
        std::vector<int> out;
        for (int i = 0; i < list->count(); ++i)
            if (GameObject* row = list->RowAt(i)) {
                EXPECT_TRUE(row->activeSelf());
                EXPECT_EQ(row->name(), "Row_" + std::to_string(i));
                out.push_back(i);
            }
        return out;
    }
    static std::vector<int> Range(int first, int end) {
        std::vector<int> v;
        for (int i = first; i < end; ++i) v.push_back(i);
        return v;
    }
    int ActiveRows() {
        int n = 0;
        for (auto& ch : rt->gameObject()->children()) n += ch->activeSelf() ? 1 : 0;
        return n;
    }
    void ScrollTo(float y) {
        rt->SetAnchoredPositionY(y);
        Frames(1);
    }

    ScrollRect* scroll = nullptr;
    RectTransform* rt = nullptr;
    RecycledList* list = nullptr;
    std::vector<int> bound;
};

}  // namespace

TEST_F(RecycledListTest, RowsFollowTheScrollAndOnlyEnteringEntriesAreBound) {
    list->SetCount(1000);
    EXPECT_FLOAT_EQ(rt->rect().height, 100000);  // the scroll range comes from the count
    EXPECT_EQ(Shown(), Range(0, 9));
    EXPECT_EQ(list->rowsMade(), 9u);
    GameObject* third = list->RowAt(2);

    bound.clear();
    ScrollTo(250);  // the view shows 2.5 .. 10.5
    EXPECT_EQ(Shown(), Range(1, 12));
    EXPECT_EQ(bound, (std::vector<int>{9, 10, 11}));
    EXPECT_EQ(list->RowAt(2), third);  // a row still in view keeps its entry

    // Frames with no motion bind nothing.
    bound.clear();
    Frames(3);
    EXPECT_TRUE(bound.empty());

    // The whole way down, a row at a time: the pool never grows past one view and the margins.
    for (float y = 250; y <= 99200; y += 100) ScrollTo(y);
    EXPECT_LE(list->rowsMade(), 11u);
    EXPECT_EQ(ActiveRows(), static_cast<int>(Shown().size()));

    // At the end: the last entry's row sits on the view's bottom edge.
    scroll->SetVerticalNormalizedPosition(0);
    Frames(1);
    EXPECT_EQ(Shown(), Range(991, 1000));
    const Rect view = scroll->rectTransform()->WorldRect();
    EXPECT_NEAR(list->RowAt(999)->rectTransform()->WorldRect().y, view.y, 0.01f);
    EXPECT_NEAR(list->RowAt(992)->rectTransform()->WorldRect().yMax(), view.yMax(), 0.01f);

    // A jump back to the top rebinds the rows it reuses.
    scroll->SetVerticalNormalizedPosition(1);
    Frames(1);
    EXPECT_EQ(Shown(), Range(0, 9));
    EXPECT_NEAR(list->RowAt(0)->rectTransform()->WorldRect().yMax(), view.yMax(), 0.01f);
}

TEST_F(RecycledListTest, ACountChangeRebindsEveryRowAndParksTheRest) {
    list->SetCount(1000);
    ScrollTo(5000);
    EXPECT_EQ(Shown(), Range(49, 59));

    // Shorter than the position: the clamped scroll comes back within the new range.
    bound.clear();
    list->SetCount(5);
    EXPECT_FLOAT_EQ(rt->rect().height, 500);
    scroll->SetVerticalNormalizedPosition(1);
    Frames(1);
    EXPECT_EQ(Shown(), Range(0, 5));
    EXPECT_EQ(ActiveRows(), 5);
    // Spare rows are hidden under a name that no entry uses.
    std::set<std::string> names;
    for (auto& ch : rt->gameObject()->children())
        if (!ch->activeSelf()) names.insert(ch->name());
    EXPECT_EQ(names, (std::set<std::string>{"row"}));

    // The same count again still shows the data anew: every row in view is bound again.
    bound.clear();
    list->SetCount(5);
    EXPECT_EQ(bound, Range(0, 5));

    list->SetCount(0);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(ActiveRows(), 0);
    list->SetCount(2000);
    EXPECT_EQ(Shown(), Range(0, 9));
    EXPECT_EQ(list->rowsMade(), 10u);  // made for the first view; reused since
}

TEST_F(RecycledListTest, EntriesPlacedByTheOwnerGetNoRowAndKeepTheirPlace) {
    list->placedByOwner = [](int i) { return i == 3; };
    list->paddingTop = 20;
    list->spacing = 10;
    list->SetCount(50);
    EXPECT_FLOAT_EQ(rt->rect().height, 20 + 50 * 100 + 49 * 10);
    EXPECT_EQ(list->RowAt(3), nullptr);
    EXPECT_NE(list->RowAt(4), nullptr);
    // Entry 4 is below entry 3's place, which stays free for the owner's object.
    EXPECT_FLOAT_EQ(list->EntryPosition(3), -(20 + 3 * 110) - 50);
    EXPECT_FLOAT_EQ(list->RowAt(4)->rectTransform()->anchoredPosition().y, list->EntryPosition(4));
}

// A bottom padding (the room kept clear of an ad) lengthens the scroll range: at the end, the
// last row stands that far above the view's bottom edge.
TEST_F(RecycledListTest, BottomPaddingLiftsTheLastRowAtTheEnd) {
    list->SetCount(100);
    list->SetPaddingBottom(300);
    EXPECT_FLOAT_EQ(rt->rect().height, 100 * 100 + 300);
    scroll->SetVerticalNormalizedPosition(0);
    Frames(1);
    const Rect view = scroll->rectTransform()->WorldRect();
    ASSERT_NE(list->RowAt(99), nullptr);
    EXPECT_NEAR(list->RowAt(99)->rectTransform()->WorldRect().y, view.y + 300, 0.01f);
    EXPECT_EQ(Shown(), Range(94, 100));
}
