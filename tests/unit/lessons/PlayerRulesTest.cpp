#include <gtest/gtest.h>

#include "content/GlobalState.h"
#include "content/VideoAsset.h"
#include "framework/PopupBase.h"
#include "framework/UIManager.h"
#include "platform/GameObject.h"
#include "platform/HttpClient.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "unit/lessons/StoryFixture.h"

namespace {

// Stands in for the rate-us popup where the scene has none.
class RateUs : public PopupBase {};

class PlayerRulesTest : public StoryFixture {
  protected:
    void BeforeFirstFrame() override {
        // Clips that are not packaged fail to download at once: these tests are about counters.
        engine().http().SetOffline(true);
    }
    GlobalState& global() { return *GlobalState::instance; }
    int Stored(const std::string& key) { return store().GetInt(key, -1); }
    std::string State(const Ref<Button>& arrow) {
        return arrow->gameObject()->GetComponent<Animator>()->currentState();
    }
};

TEST_F(PlayerRulesTest, PlaylistKeepsListOrderAndSkipsPlaceholders) {
    VideoAsset list;
    for (int index : {-1, 0, 1, -1, 2, -1}) {
        VideoData record;
        record.index = index;
        list.dataList.push_back(record);
    }
    const size_t before = vm->GlyphieClips.size();
    vm->LoadVideoAsset(&list);
    ASSERT_EQ(vm->GlyphieClips.size(), before + 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(vm->GlyphieClips[before + static_cast<size_t>(i)],
                  &list.dataList[i < 2 ? i + 1 : 4]);
    EXPECT_EQ(vm->videoAsset, &list);
}

// A clip unlocked by a reward is marked under its number and starts at once.
TEST_F(PlayerRulesTest, UnlockedClipIsMarkedAndPlays) {
    vm->PlayVideoLevel(0);
    vm->OnUnlockVideo(2);
    EXPECT_EQ(Stored("video_unlock_2"), 2);
    EXPECT_EQ(vm->NowPlay, 2);
}

// Stepping forward from the first clip in each theme: which counters move.
TEST_F(PlayerRulesTest, CountersFollowTheThemeWhenSteppingForward) {
    struct Case {
        GameMode mode;
        int level, quorl, watched;
    };
    for (const Case& c : {Case{GameMode::abc_tova, 3, 4, 4}, Case{GameMode::words, 0, -1, 4}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        store().DeleteAll();
        store().SetInt("0_level", 0);
        global().gameMode = c.mode;
        vm->PlayVideoLevel(0);
        for (int i = 0; i < 3; ++i) vm->Next();
        EXPECT_EQ(vm->NowPlay, 3);
        EXPECT_EQ(Stored("0_level"), c.level);
        EXPECT_EQ(Stored("quorl_count"), c.quorl);  // -1: never written
        EXPECT_EQ(Stored("watched"), c.watched);
        // A choice from the list and a step up to the stored level raise nothing.
        vm->PlayVideoLevel(0);
        vm->Next();
        EXPECT_EQ(Stored("0_level"), c.level);
        EXPECT_FALSE(store().HasKey("done_watched"));
    }
}

TEST_F(PlayerRulesTest, LevelOfTheSelectedCollectionIsCreatedAndNeverRaisedOntoTheLastClip) {
    EXPECT_EQ(Stored("0_level"), 0);
    store().SetInt("0_level", 20);
    vm->PlayVideoLevel(23);
    vm->Next();  // onto 24, the last but one
    EXPECT_EQ(Stored("0_level"), 21);
    vm->Next();  // onto 25, the last
    EXPECT_EQ(Stored("0_level"), 21);
}

TEST_F(PlayerRulesTest, NextOnTheLastClipDrawsAnyClipAndMarksTheListWatched) {
    global().gameMode = GameMode::words;  // only the "done_watched" raise of quorl_count
    vm->PlayVideoLevel(vm->Count() - 1);
    EXPECT_FALSE(store().HasKey("quorl_count"));
    vm->Next();
    EXPECT_GE(vm->NowPlay, 0);
    EXPECT_LT(vm->NowPlay, vm->Count());
    EXPECT_EQ(Stored("done_watched"), 1);
    EXPECT_EQ(Stored("quorl_count"), 1);
    vm->PlayVideoLevel(2);
    EXPECT_EQ(Stored("quorl_count"), 2);
}

TEST_F(PlayerRulesTest, OnlyANextFromPositionTenStartsTheFullPass) {
    vm->PlayVideoLevel(9);
    vm->Next();
    EXPECT_FALSE(Logged("down letter_f.mp4"));
    vm->Next();  // from 10
    EXPECT_TRUE(Logged("down letter_f.mp4"));
    EXPECT_TRUE(Logged("down letter_z.mp4"));
}

TEST_F(PlayerRulesTest, ArrowsRestWhilePlayingAndBeckonAtTheEnd) {
    vm->PlayVideoLevel(0);
    EXPECT_FALSE(vm->Left->interactable);
    EXPECT_EQ(State(vm->Right), "RightIdle");
    vm->OnVideoFinished(&player());
    EXPECT_EQ(State(vm->Right), "Right");
    EXPECT_EQ(State(vm->Left), "LeftIdle");
    vm->PlayVideoLevel(vm->Count() - 1);
    EXPECT_TRUE(vm->Left->interactable);
    vm->OnVideoFinished(&player());
    EXPECT_EQ(State(vm->Left), "ArrowAnim");
    EXPECT_EQ(State(vm->Right), "RightIdle");
}

// The left arrow goes one clip back; on the first clip it cannot be pressed, and looks it.
TEST_F(PlayerRulesTest, LeftArrowPlaysThePreviousClip) {
    auto alpha = [this] {
        auto* look = vm->Left->gameObject()->GetComponent<CanvasGroup>();
        return look ? look->alpha : 1.f;
    };
    vm->PlayVideoLevel(2);
    EXPECT_EQ(alpha() == 1.f, vm->Left->interactable) << "the look follows the state";
    vm->Previous();
    EXPECT_EQ(vm->NowPlay, 1);
    vm->Previous();
    EXPECT_EQ(vm->NowPlay, 0);
    EXPECT_FALSE(vm->Left->interactable);
    EXPECT_LT(alpha(), 0.5f) << "a left arrow out of use looks disabled";
    vm->Previous();
    EXPECT_EQ(vm->NowPlay, 0);
    vm->PlayVideoLevel(vm->Count() - 1);
    EXPECT_TRUE(vm->Left->interactable);
    EXPECT_EQ(alpha(), 1.f);
}

class RatePromptTest : public PlayerRulesTest {
  protected:
    void BeforeFirstFrame() override {
        PlayerRulesTest::BeforeFirstFrame();
        UIManager* ui = UIManager::Instance();
        for (auto& p : ui->arrPopups)
            if (p && p->GetName() == "RateUs") return;
        GameObject* go = GameObject::Create("RateUs");
        auto* rate = go->AddComponent<RateUs>();
        rate->canvasGroup = Ref<CanvasGroup>(go->AddComponent<CanvasGroup>());
        ui->arrPopups.emplace_back(rate);
    }
    bool RateShown() {
        PopupBase* rate = UIManager::Instance()->GetPopup("RateUs");
        return rate && rate->canvasGroup && rate->canvasGroup->alpha > 0;
    }
};

// At "rate" 2 the first Next offers the rate-us popup once and still steps on.
TEST_F(RatePromptTest, SecondReturnHomeOffersRatingOnceAndNextStillAdvances) {
    store().SetInt("rate", 2);
    vm->PlayVideoLevel(0);
    ASSERT_FALSE(RateShown());
    vm->Next();
    Seconds(0.5);
    EXPECT_TRUE(RateShown());
    EXPECT_EQ(Stored("done_rate"), 0);
    EXPECT_EQ(vm->NowPlay, 1);
    UIManager::Instance()->HidePopup("RateUs");
    Seconds(0.5);
    ASSERT_FALSE(RateShown());
    vm->Next();
    Seconds(0.5);
    EXPECT_FALSE(RateShown());
    EXPECT_EQ(vm->NowPlay, 2);
    // Any other count: a plain Next.
    store().SetInt("rate", 3);
    store().DeleteKey("done_rate");
    vm->Next();
    Seconds(0.5);
    EXPECT_FALSE(RateShown());
    EXPECT_EQ(vm->NowPlay, 3);
}

}  // namespace
