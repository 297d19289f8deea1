#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/UIManager.h"
#include "lessons/ClipPlayer.h"
#include "lessons/LevelItem.h"
#include "lessons/LevelNativeAds.h"
#include "lessons/PopupLevel.h"
#include "platform/GameObject.h"
#include "platform/HttpClient.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "unit/lessons/StoryFixture.h"

namespace {

class PopupLevelTest : public StoryFixture {
  protected:
    void BeforeFirstFrame() override { engine().http().SetOffline(true); }
    PopupLevel* Popup() {
        return dynamic_cast<PopupLevel*>(UIManager::Instance()->GetPopup("PopupLevel"));
    }
    void Open() {
        UIManager::Instance()->ShowPopup("PopupLevel");
        Seconds(0.4);
    }
    void Close() {
        UIManager::Instance()->HidePopup("PopupLevel");
        Seconds(0.4);
    }
    std::vector<std::string> ContentNames() {
        std::vector<std::string> names;
        for (auto& child : Popup()->content->gameObject()->children())
            names.push_back(child->name() + (child->activeSelf() ? "" : " (hidden)"));
        return names;
    }
};

// Opened in its first tenth of a second, before the list is handed over: it takes the list
// from the global state and lays out one item per clip and a hidden slot per placeholder.
TEST_F(PopupLevelTest, EarlyOpeningBuildsItemsAndHiddenSlotsInContentOrder) {
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->videoAsset, nullptr);
    Open();
    const auto names = ContentNames();
    ASSERT_EQ(names.size(), 28u);
    EXPECT_EQ(names[0], "LevelItem_0");
    EXPECT_EQ(names[4], "LevelItem_4");
    EXPECT_EQ(names[5], "LevelNativeAds_0 (hidden)");
    EXPECT_EQ(names[6], "LevelItem_5");
    EXPECT_EQ(names[16], "LevelNativeAds_1 (hidden)");
    EXPECT_EQ(names[27], "LevelItem_25");
    for (auto& item : Popup()->levelItemsList) {
        EXPECT_FALSE(item->objLock->activeSelf());
        EXPECT_FALSE(item->objAds->activeSelf());
        EXPECT_FALSE(item->objDone->activeSelf());
        EXPECT_EQ(item->thumbLevel->sprite, item->videoData->coverImage);
    }
}

// Later openings reuse the items and scroll back to the first level.
TEST_F(PopupLevelTest, ReopeningRefreshesTheSameItemsAndSnapsToTheFirst) {
    Open();
    const float snapped = Popup()->content->anchoredPosition.y;
    LevelItem* first = Popup()->levelItemsList.front().get();
    Popup()->content->anchoredPosition.y = snapped + 3000;
    first->thumbLevel->sprite = nullptr;
    Close();
    Open();
    EXPECT_EQ(Popup()->levelItemsList.size(), 26u);
    EXPECT_EQ(Popup()->levelItemsList.front().get(), first);
    EXPECT_EQ(ContentNames().size(), 28u);
    EXPECT_FLOAT_EQ(Popup()->content->anchoredPosition.y, snapped);
    EXPECT_EQ(first->thumbLevel->sprite, first->videoData->coverImage);
    // The first item's top sits at the top of the list's view.
    const Rect view = Popup()->scroll->rectTransform()->WorldRect();
    const Rect item = first->rectTransform()->WorldRect();
    EXPECT_NEAR(item.yMax(), view.yMax(), 2.0f);
}

TEST_F(PopupLevelTest, ChoosingALevelPlaysItAndClosingLeavesTheClipPaused) {
    vm->PlayVideoLevel(0);
    Seconds(0.5);
    vm->ShowListLevelPopup();
    EXPECT_TRUE(player().isPaused());
    Seconds(0.4);
    Popup()->levelItemsList[2]->OnItemClick();
    Seconds(0.5);
    EXPECT_EQ(vm->NowPlay, 2);
    EXPECT_TRUE(player().isPlaying());
    EXPECT_EQ(Popup()->canvasGroup->alpha, 0.f);

    vm->ShowListLevelPopup();
    Seconds(0.4);
    Popup()->OnBtnCloseClick();
    Seconds(0.5);
    EXPECT_EQ(Popup()->canvasGroup->alpha, 0.f);
    EXPECT_TRUE(player().isPaused());
    EXPECT_EQ(vm->NowPlay, 2);
}

// Through the player's contract the list opens, and tells who subscribed when the child has
// closed it with its close button; a chosen level closes it without that.
TEST_F(PopupLevelTest, ClosedEventFollowsTheCloseButtonOnly) {
    ClipPlayer* contract = vm;
    int closed = 0;
    contract->AddLevelListClosedAction([&] { ++closed; });
    contract->ShowLevelList();
    Seconds(0.4);
    EXPECT_EQ(Popup()->canvasGroup->alpha, 1.f);
    Popup()->levelItemsList[2]->OnItemClick();
    Seconds(0.5);
    EXPECT_EQ(closed, 0);
    contract->ShowLevelList();
    Seconds(0.4);
    Popup()->OnBtnCloseClick();
    Seconds(0.5);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Popup()->canvasGroup->alpha, 0.f);
}

}  // namespace
