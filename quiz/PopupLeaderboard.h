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
class RecycledList;
class RectTransform;
class ScrollRect;
struct Sprite;

// The user's place among the fixed rivals: the row "You" at the user's place, arrows for the
// places passed since the last showing, the top three marked; it opens at the top and then
// scrolls to the user's row. Only the rows in view exist: scrolling shows other places on the
// same rows.
class PopupLeaderboard : public PopupBase {
  public:
    Ref<RectTransform> board;
    Ref<LeaderboardUIItem> cellItem;
    // The rows made so far (those in view and spare ones); only ever grows.
    std::vector<Ref<LeaderboardUIItem>> listUIItem;
    std::vector<LeaderboardItem> leaderboardData;
    std::vector<std::shared_ptr<Sprite>> specialRankIcon;
    std::vector<Color> specialRankColor;
    Color colorNormal;
    Ref<ScrollRect> scroll;
    Ref<Button> btnClose;
    Ref<GameObject> content;
    Ref<RecycledList> recycler;  // the places of `content`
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

    // The row showing place `index` + 1, or null when it is out of view.
    LeaderboardUIItem* RowFor(int index) const;

    // The row the list scrolls to: not past its last five rows, and never above the first.
    static int ScrollTarget(int index, int rowCount);

  private:
    void WireList();
    // Shows entry `index` on `row`: its place, its marks and its colours.
    void BindRow(LeaderboardUIItem* row, int index) const;
    // The marks of the last rebuild: the user's row, the up arrow and the rows passed.
    int userRow_ = -1, upRow_ = -1, downFirst_ = 0, downEnd_ = 0;
    // The content's anchored y that puts row `index` where the snap formula says.
    float SnapPosition(int index, bool withRowOffset);
};
