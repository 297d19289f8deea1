#pragma once

#include <functional>
#include <vector>

#include "framework/PopupBase.h"
#include "platform/Ref.h"

class Button;
class GameObject;
class LevelItem;
class LevelNativeAds;
class RectTransform;
class ScrollRect;
class VideoAsset;

// The level list over the letter-clip player: one item per clip of the content list, a hidden
// ad slot per placeholder, a bounce in and out, a snap to the first level on every opening.
class PopupLevel : public PopupBase {
  public:
    // Makes one copy of an item under `parent`: the scene authors what an item looks like.
    using ItemTemplate = std::function<GameObject*(GameObject* parent)>;

    Ref<RectTransform> board;
    std::vector<Ref<LevelItem>> levelItemsList;
    std::vector<Ref<LevelNativeAds>> levelNativeAds;
    Ref<RectTransform> content;
    ItemTemplate itemLevel;        // a copy carries a LevelItem
    ItemTemplate itemLevelNative;  // a copy carries a LevelNativeAds
    const VideoAsset* videoAsset = nullptr;
    Ref<ScrollRect> scroll;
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

  private:
    void BuildOrRefresh();
    void TakeListFromGlobalState();
    std::vector<std::function<void()>> closedActions_;
};
