#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/RecycledList.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "quiz/LeaderboardUIItem.h"
#include "quiz/PopupLeaderboard.h"
#include "unit/content/DataFixture.h"

namespace {
// A plain row with every part the popup fills in.
LeaderboardUIItem* MakeRow(GameObject* parent) {
    GameObject* row = GameObject::Create("row", parent);
    auto* item = row->AddComponent<LeaderboardUIItem>();
    auto text = [row](const char* name) {
        return Ref<Text>(GameObject::Create(name, row)->AddComponent<Text>());
    };
    auto part = [row](const char* name) { return Ref<GameObject>(GameObject::Create(name, row)); };
    item->txtName = text("txtName");
    item->txtMedalAmount = text("txtMedalAmount");
    item->txtRankIndex = text("txtRankIndex");
    item->goUpRank = part("goUpRank");
    item->goDownRank = part("goDownRank");
    item->goHighlight = part("goHighlight");
    item->imgSpecialRank = Ref<Image>(GameObject::Create("icon", row)->AddComponent<Image>());
    item->imgBg = Ref<Image>(GameObject::Create("bg", row)->AddComponent<Image>());
    return item;
}

constexpr Color kNormal = Color(1, 1, 1);
const Color kTop[] = {Color(1, 0.8f, 0.2f), Color(0.8f, 0.8f, 0.8f), Color(0.9f, 0.6f, 0.4f)};

class LeaderboardTest : public DataFixture {
  protected:
    void Open(int medals, std::vector<int> rivals = {100, 60, 33, 26, 20}) {
        SetQuestions({0});
        SetMedals(std::move(rivals));
        Boot();
        User()->DataSave()->medal = medals;
        GameObject* root = GameObject::Create("PopupLeaderboard");
        popup = root->AddComponent<PopupLeaderboard>();
        // A view six rows high: every row of these short lists is in view.
        GameObject* view = GameObject::Create("scroll", root);
        view->rectTransform()->SetSizeDelta({880, 6 * 170});
        auto* scroll = view->AddComponent<ScrollRect>();
        GameObject* list = GameObject::Create("content", view);
        RectTransform* listRt = list->rectTransform();
        listRt->SetAnchors({0.5f, 1}, {0.5f, 1});
        listRt->SetPivot({0.5f, 1});
        scroll->content = Ref<RectTransform>(listRt);
        auto* rows = view->AddComponent<RecycledList>();
        rows->scroll = Ref<ScrollRect>(scroll);
        rows->rowHeight = 170;
        popup->scroll = Ref<ScrollRect>(scroll);
        popup->recycler = Ref<RecycledList>(rows);
        popup->cellItem = Ref<LeaderboardUIItem>(MakeRow(list));
        popup->copyCellItem = MakeRow;
        popup->colorNormal = kNormal;
        for (int i = 0; i < 3; ++i) {
            auto icon = std::make_shared<Sprite>();
            icon->path = "rank_" + std::to_string(i + 1) + ".png";
            popup->specialRankIcon.push_back(icon);
            popup->specialRankColor.push_back(kTop[i]);
        }
        popup->CachedLastShownRank();
    }
    // The row showing entry i.
    LeaderboardUIItem* Row(size_t i) {
        LeaderboardUIItem* row = popup->RowFor(static_cast<int>(i));
        EXPECT_NE(row, nullptr) << "no row shows entry " << i;
        return row;
    }
    static bool On(const Ref<GameObject>& go) { return go->activeSelf(); }
    // "^" up, "v" down, "-" neither, "*" the user's highlight, per row.
    std::string Marks() {
        std::string s;
        for (size_t i = 0; i < popup->leaderboardData.size(); ++i) {
            LeaderboardUIItem* r = Row(i);
            s += On(r->goUpRank) ? '^' : On(r->goDownRank) ? 'v' : '-';
            if (On(r->goHighlight)) s += '*';
        }
        return s;
    }

    PopupLeaderboard* popup = nullptr;
};
}  // namespace

TEST_F(LeaderboardTest, AWinPassingTwoRivalsMarksThemDownAndTheUserUp) {
    Open(25);  // place 5, below 26
    EXPECT_EQ(popup->lastShownRank, 5);
    User()->SaveProgress(10);  // 35: past 26 and 33, place 3
    popup->LoadLeaderboard();

    ASSERT_EQ(popup->listUIItem.size(), 6u);
    const char* names[] = {"R0", "R1", "You", "R2", "R3", "R4"};
    const char* medals[] = {"100", "60", "35", "33", "26", "20"};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(Row(i)->txtName->text, names[i]);
        EXPECT_EQ(Row(i)->txtMedalAmount->text, medals[i]);
        EXPECT_EQ(Row(i)->txtRankIndex->text, std::to_string(i + 1));
    }
    EXPECT_EQ(Marks(), "--^*vv-");
    EXPECT_EQ(popup->playerRankData.index, 5);

    // Top three: icons and colours, the user's row included; the others the normal colour.
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(Row(i)->imgSpecialRank->gameObject()->activeSelf(), i < 3) << i;
        EXPECT_EQ(Row(i)->imgBg->color, i < 3 ? kTop[i] : kNormal) << i;
    }
    EXPECT_EQ(Row(2)->imgSpecialRank->sprite->path, "rank_3.png");

    // Shown again with no change since it was last hidden: no arrows.
    popup->CachedLastShownRank();
    popup->LoadLeaderboard();
    EXPECT_EQ(Marks(), "---*---");
    EXPECT_EQ(popup->listUIItem.size(), 6u);  // rows are reused, not made again
}

TEST_F(LeaderboardTest, TheUserSitsAboveAnEqualRivalAndLastWithNoMedals) {
    Open(33);
    popup->LoadLeaderboard();
    EXPECT_EQ(Row(2)->txtName->text, "You");
    EXPECT_EQ(Row(3)->txtName->text, "R2");  // also 33

    User()->DataSave()->medal = 0;
    popup->LoadLeaderboard();
    EXPECT_EQ(Row(5)->txtName->text, "You");
    EXPECT_EQ(Row(5)->txtRankIndex->text, "6");
}

// Opened within the 0.3 s of the hide that set-up starts with (whose end used to be the only
// moment the place was noted), the board showed the user an up arrow for a move never made.
TEST_F(LeaderboardTest, OpenedWhileTheFirstHideRunsItShowsNoArrow) {
    Open(25);
    popup->lastShownRank = 0;  // as made, before the first hide
    auto* board = GameObject::Create("board", popup->gameObject())->rectTransform();
    popup->board = Ref<RectTransform>(board);
    popup->OnHide();
    engine->Step();  // a frame into the pop-out
    popup->LoadLeaderboard();
    EXPECT_EQ(Marks().find('^'), std::string::npos) << Marks();
    EXPECT_NE(Marks().find('*'), std::string::npos) << Marks();
}

// A long board makes rows only for the view, opens at the top and scrolls to the user at the
// end, where the rows show the last places with their numbers.
TEST_F(LeaderboardTest, ALongBoardShowsOnlyTheRowsInViewAndScrollsToTheUser) {
    std::vector<int> rivals;
    for (int i = 0; i < 3000; ++i) rivals.push_back(3000 - i);
    Open(0, rivals);
    popup->LoadLeaderboard();
    ASSERT_EQ(popup->leaderboardData.size(), 3001u);
    // Six rows in view, a seventh cut by the edges, two more beyond each edge.
    EXPECT_LE(popup->listUIItem.size(), 11u);
    EXPECT_EQ(Row(0)->txtName->text, "R0");
    EXPECT_EQ(Row(0)->imgBg->color, kTop[0]);
    EXPECT_EQ(popup->RowFor(3000), nullptr);

    popup->ScrollSnapTo(3000);
    for (int i = 0; i < 70; ++i) engine->Step();
    EXPECT_EQ(popup->RowFor(0), nullptr);
    EXPECT_EQ(Row(3000)->txtName->text, "You");
    EXPECT_EQ(Row(3000)->txtRankIndex->text, "3001");
    EXPECT_TRUE(Row(3000)->goHighlight->activeSelf());
    EXPECT_EQ(Row(2999)->txtName->text, "R2999");
    EXPECT_EQ(Row(2999)->txtRankIndex->text, "3000");
    EXPECT_EQ(Row(2999)->imgBg->color, kNormal);  // a reused row of the top three, recoloured
    EXPECT_FALSE(Row(2999)->imgSpecialRank->gameObject()->activeSelf());
    EXPECT_LE(popup->listUIItem.size(), 11u);
}
