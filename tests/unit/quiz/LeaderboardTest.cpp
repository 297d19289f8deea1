#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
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
    void Open(int medals) {
        SetQuestions({0});
        SetMedals({100, 60, 33, 26, 20});
        Boot();
        User()->DataSave()->medal = medals;
        GameObject* root = GameObject::Create("PopupLeaderboard");
        popup = root->AddComponent<PopupLeaderboard>();
        GameObject* list = GameObject::Create("content", root);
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
    LeaderboardUIItem* Row(size_t i) { return popup->listUIItem.at(i).get(); }
    static bool On(const Ref<GameObject>& go) { return go->activeSelf(); }
    // "^" up, "v" down, "-" neither, "*" the user's highlight, per row.
    std::string Marks() {
        std::string s;
        for (auto& ref : popup->listUIItem) {
            LeaderboardUIItem* r = ref.get();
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
