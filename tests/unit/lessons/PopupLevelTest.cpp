#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/RecycledList.h"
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
// from the global state; the hidden slots of the placeholders take no place, and the items in
// view show the clips in content order from the top of the list's view down.
TEST_F(PopupLevelTest, EarlyOpeningShowsTheClipsInContentOrderAndHidesTheSlots) {
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->videoAsset, nullptr);
    Open();
    RecycledList* list = Popup()->recycler.get();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 26);
    ASSERT_EQ(Popup()->levelNativeAds.size(), 2u);
    for (auto& slot : Popup()->levelNativeAds) EXPECT_FALSE(slot->gameObject()->activeSelf());
    const auto names = ContentNames();
    EXPECT_EQ(names[0], "LevelNativeAds_0 (hidden)");
    EXPECT_EQ(names[1], "LevelNativeAds_1 (hidden)");
    // Only the items in view and a margin exist.
    EXPECT_LT(Popup()->levelItemsList.size(), 10u);
    float above = 1e9f;
    for (int i = 0; i < 7; ++i) {
        LevelItem* item = Popup()->ItemFor(i);
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item->gameObject()->name(), "LevelItem_" + std::to_string(i));
        const float y = item->rectTransform()->WorldRect().yMax();
        EXPECT_LT(y, above) << i;  // below the clip before it, with no gap for a slot
        above = y;
    }
    EXPECT_NEAR(Popup()->ItemFor(4)->rectTransform()->WorldRect().y,
                Popup()->ItemFor(5)->rectTransform()->WorldRect().yMax(), 0.01f);
    for (auto& item : Popup()->levelItemsList) {
        if (!item->gameObject()->activeSelf()) continue;
        EXPECT_FALSE(item->objLock->activeSelf());
        EXPECT_FALSE(item->objAds->activeSelf());
        EXPECT_FALSE(item->objDone->activeSelf());
        EXPECT_EQ(item->thumbLevel->sprite, item->videoData->coverImage);
    }
}

// Later openings reuse the items, show every record again and scroll back to the first level.
TEST_F(PopupLevelTest, ReopeningRefreshesTheSameItemsAndSnapsToTheFirst) {
    Open();
    const float snapped = Popup()->content->anchoredPosition().y;
    Popup()->content->SetAnchoredPositionY(snapped + 3000);
    Seconds(0.1);
    const size_t made = Popup()->levelItemsList.size();
    LevelItem* shown = Popup()->ItemFor(11);
    ASSERT_NE(shown, nullptr);
    shown->thumbLevel->sprite = nullptr;
    Close();
    Open();
    EXPECT_EQ(Popup()->levelItemsList.size(), made);
    EXPECT_EQ(ContentNames().size(), made + 2);
    EXPECT_FLOAT_EQ(Popup()->content->anchoredPosition().y, snapped);
    for (auto& item : Popup()->levelItemsList) {
        if (item->gameObject()->activeSelf()) {
            EXPECT_EQ(item->thumbLevel->sprite, item->videoData->coverImage);
        }
    }
    // The first item's top sits at the top of the list's view.
    const Rect view = Popup()->scroll->rectTransform()->WorldRect();
    LevelItem* first = Popup()->ItemFor(0);
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->rectTransform()->WorldRect().yMax(), view.yMax(), 2.0f);
}

// Scrolled to its end, the list shows the last clips on the items that showed the first ones,
// and a press there plays the clip it shows.
TEST_F(PopupLevelTest, AtTheEndTheReusedItemsPlayTheClipsTheyShow) {
    vm->PlayVideoLevel(0);
    Seconds(0.5);
    vm->ShowListLevelPopup();
    Seconds(0.4);
    Popup()->scroll->SetVerticalNormalizedPosition(0);
    Seconds(0.1);
    EXPECT_EQ(Popup()->ItemFor(0), nullptr);
    LevelItem* last = Popup()->ItemFor(25);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->gameObject()->name(), "LevelItem_25");
    const Rect view = Popup()->scroll->rectTransform()->WorldRect();
    EXPECT_GE(last->rectTransform()->WorldRect().y, view.y - 1);
    Popup()->ItemFor(24)->OnItemClick();
    Seconds(0.5);
    EXPECT_EQ(vm->NowPlay, 24);
}

// A slot that has shown an ad takes its place again at the next opening, between the clips
// around its placeholder; the items below it move down by one place.
TEST_F(PopupLevelTest, ASlotThatHadAnAdTakesItsPlaceAgain) {
    Open();
    RecycledList* list = Popup()->recycler.get();
    LevelNativeAds* slot = Popup()->levelNativeAds[0].get();
    slot->SetActive(true);
    Close();
    Open();
    EXPECT_TRUE(slot->gameObject()->activeSelf());
    EXPECT_EQ(list->count(), 27);
    EXPECT_FLOAT_EQ(slot->rectTransform()->anchoredPosition().y, list->EntryPosition(5));
    EXPECT_FLOAT_EQ(Popup()->ItemFor(4)->rectTransform()->anchoredPosition().y,
                    list->EntryPosition(4));
    EXPECT_FLOAT_EQ(Popup()->ItemFor(5)->rectTransform()->anchoredPosition().y,
                    list->EntryPosition(6));
    EXPECT_EQ(list->RowAt(5), nullptr);  // the slot's place holds no item
}

TEST_F(PopupLevelTest, ChoosingALevelPlaysItAndClosingLeavesTheClipPaused) {
    vm->PlayVideoLevel(0);
    Seconds(0.5);
    vm->ShowListLevelPopup();
    EXPECT_TRUE(player().isPaused());
    Seconds(0.4);
    Popup()->ItemFor(2)->OnItemClick();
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
    Popup()->ItemFor(2)->OnItemClick();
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
