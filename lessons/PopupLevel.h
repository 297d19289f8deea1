#pragma once

#include <functional>
#include <vector>

#include "framework/PopupBase.h"
#include "platform/Ref.h"

class Button;
class GameObject;
class LevelItem;
class LevelNativeAds;
class RecycledList;
class RectTransform;
class ScrollRect;
class VideoAsset;
struct VideoData;

// The level list over the letter-clip player: an entry per clip of the content list, a hidden
// ad slot per placeholder, a bounce in and out, a snap to the first level on every opening.
// Only the items in view exist: scrolling shows other clips on the same items.
class PopupLevel : public PopupBase {
  public:
    // Makes one copy of an item under `parent`: the scene authors what an item looks like.
    using ItemTemplate = std::function<GameObject*(GameObject* parent)>;

    Ref<RectTransform> board;
    // The items made so far (those in view and spare ones), in the order they were made.
    std::vector<Ref<LevelItem>> levelItemsList;
    std::vector<Ref<LevelNativeAds>> levelNativeAds;  // one per placeholder, in content order
    Ref<RectTransform> content;
    ItemTemplate itemLevel;        // a copy carries a LevelItem
    ItemTemplate itemLevelNative;  // a copy carries a LevelNativeAds
    const VideoAsset* videoAsset = nullptr;
    Ref<ScrollRect> scroll;
    Ref<RecycledList> recycler;  // the entries of `content`
    Ref<Button> btnClose;

    static constexpr float kTakeListDelay = 0.1f;

    void Awake() override;
    void OnInit() override;
    void OnShow() override;
    void OnHide() override;
    // Closes after a choice and resumes the player.
    void OnHideHandle();
    void OnBtnCloseClick();
    void QuickSnapToFirstIndex();
    // Runs `action` each time the close button has closed the list.
    void AddClosedAction(std::function<void()> action);

    // The item showing the clip `videoIndex`, or null when it is out of view.
    LevelItem* ItemFor(int videoIndex) const;

  private:
    // A place in the list: a record of `videoAsset` (a clip, or a placeholder whose ad slot
    // shows) and, for a slot, its number.
    struct Entry {
        const VideoData* record;
        int slot;
    };
    void BuildOrRefresh();
    void TakeListFromGlobalState();
    void WireList();
    // The places from the records and the slots shown now; shown slots put where they stand.
    void LayOutEntries();
    std::vector<Entry> entries_;
    bool built_ = false;
    std::vector<std::function<void()>> closedActions_;
};
