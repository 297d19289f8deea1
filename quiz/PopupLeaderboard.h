#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "content/LeaderboardItem.h"
#include "framework/PopupBase.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

class Button;
class LeaderboardUIItem;
class RectTransform;
class ScrollRect;
struct Sprite;

// The user's place among the fixed rivals: the row "You" at the user's place, arrows for the
// places passed since the last showing, the top three marked; it opens at the top and then
// scrolls to the user's row.
class PopupLeaderboard : public PopupBase {
  public:
    Ref<RectTransform> board;
    Ref<LeaderboardUIItem> cellItem;
    std::vector<Ref<LeaderboardUIItem>> listUIItem;
    std::vector<LeaderboardItem> leaderboardData;
    std::vector<std::shared_ptr<Sprite>> specialRankIcon;
    std::vector<Color> specialRankColor;
    Color colorNormal;
    Ref<ScrollRect> scroll;
    Ref<Button> btnClose;
    Ref<GameObject> content;
    bool isinGameOpen = false;
    int lastShownRank = 0;
    LeaderboardItem playerRankData;
    // Makes a copy of the template row under `parent` (authored with the scene: the engine
    // has no object copy).
    std::function<LeaderboardUIItem*(GameObject* parent)> copyCellItem;

    static constexpr const char* kUserName = "You";
    static constexpr int kRowsOnScreenLimit = 5;
    static constexpr float kScrollDelay = 0.5f;
    static constexpr float kScrollTime = 0.5f;

    void OnInit() override;
    void OnShow() override;
    void OnHide() override;

    void LoadLeaderboard();
    void QuickSnapToFirstIndex();
    void ScrollSnapTo(int index);
    void CachedLastShownRank();
    void OnBtnCloseClick();
    void InGame(bool isinGameOpen);

    // The row the list scrolls to: not past its last five rows, and never above the first.
    static int ScrollTarget(int index, int rowCount);

  private:
    // The content's anchored y that puts row `index` where the snap formula says.
    float SnapPosition(int index, bool withRowOffset);
};
