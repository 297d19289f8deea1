/*
 * Builds the ranking from the fixed rivals with the user's entry placed at their rank, and shows
 * it in a recycled scroll list. OnShow pops the board in and, once that ends, runs
 * LoadLeaderboard, which fills leaderboardData, works out the arrow marks, wires the list and
 * jumps to the top; ScrollSnapTo then scrolls to the user. BindRow reads the data and the marks,
 * so both are set before the list gets its count. OnHide records the rank in lastShownRank,
 * against which the next showing measures movement.
 */
#include "quiz/PopupLeaderboard.h"

#include <algorithm>

#include "content/DataUser.h"
#include "content/LeaderboardAsset.h"
#include "framework/AudioManager.h"
#include "framework/DataManager.h"
#include "framework/FrameWorkUtility.h"
#include "framework/RecycledList.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenUi.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "quiz/LeaderboardUIItem.h"
#include "services/AdRequests.h"

namespace {
const LeaderboardAsset* Rivals() {
    DataManager* dm = DataManager::Instance();
    return dm ? dm->GetAsset<LeaderboardAsset>() : nullptr;
}

int UserRank() {
    DataUser* user = DataUser::Current();
    return user ? user->GetUserRank() : 1;
}
}  // namespace

// With 20 rows, index 17 is held to 15, so the last five rows fill the view; with 3 rows the inner
// result is -2 and the outer max lifts it to 0.
int PopupLeaderboard::ScrollTarget(int index, int rowCount) {
    return std::max(0, std::min(index, rowCount - kRowsOnScreenLimit));
}

void PopupLeaderboard::OnInit() {
    PopupBase::OnInit();
    if (LeaderboardUIItem* tmpl = cellItem.get(); tmpl && tmpl->gameObject()->activeSelf())
        tmpl->gameObject()->SetActive(false);
    Bind(btnClose, [this] { OnBtnCloseClick(); });
}

void PopupLeaderboard::OnShow() {
    FrameWorkUtility::SetActive(canvasGroup, true, 0);
    if (!isinGameOpen) AdRequests::ShowMRECs();
    // The rows stay hidden during the pop-in; LoadLeaderboard switches the content back on after
    // rebuilding the data.
    if (GameObject* c = content.get()) c->SetActive(false);
    RectTransform* rt = board.get();
    if (!rt) return;
    PopIn(rt).OnComplete([this] {
        const int rank = UserRank();
        LoadLeaderboard();
        // Ranks count from 1 and rows from 0. The scroll follows the load because its target is
        // limited by the new row count.
        ScrollSnapTo(rank - 1);
    });
}

void PopupLeaderboard::LoadLeaderboard() {
    DataUser* user = DataUser::Current();
    const LeaderboardAsset* rivals = Rivals();
    static const std::vector<LeaderboardItem> kNone;
    const std::vector<LeaderboardItem>& authored = rivals ? rivals->dataList : kNone;
    const int rank = UserRank();

    playerRankData = LeaderboardItem{};
    playerRankData.index = static_cast<int>(authored.size());
    playerRankData.medal = user && user->DataSave() ? user->DataSave()->medal : 0;
    playerRankData.Name = kUserName;

    // The authored entries with the user's at its place, copied once (a board may be long).
    const auto at = static_cast<std::ptrdiff_t>(
        std::clamp<size_t>(static_cast<size_t>(std::max(rank - 1, 0)), 0, authored.size()));
    // With ten rivals and rank 4, `at` is 3: rivals 0 to 2, the user, then rivals 3 to 9. A rank
    // beyond the list puts the user last.
    leaderboardData.clear();
    leaderboardData.reserve(authored.size() + 1);
    leaderboardData.insert(leaderboardData.end(), authored.begin(), authored.begin() + at);
    leaderboardData.push_back(playerRankData);
    leaderboardData.insert(leaderboardData.end(), authored.begin() + at, authored.end());

    const int newRank = UserRank();
    userRow_ = newRank - 1;
    upRow_ = newRank != lastShownRank ? newRank - 1 : -1;
    // The entries the user has passed since the last showing.
    downFirst_ = newRank;
    // A climb from 8 to 5 marks row 4 as up and rows 5 to 7 as down, the end being exclusive;
    // those are the rivals pushed from places 5-7 to 6-8. Without a climb both bounds are equal
    // and no row is marked down.
    downEnd_ = newRank < lastShownRank ? lastShownRank : newRank;
    WireList();
    // The count is set before QuickSnapToFirstIndex, since SnapPosition accepts an index only
    // below rows->count().
    if (RecycledList* rows = recycler.get())
        rows->SetCount(static_cast<int>(leaderboardData.size()));
    // Shown before the jump (same frame, nothing drawn between).
    if (GameObject* c = content.get()) c->SetActive(true);
    QuickSnapToFirstIndex();
}

void PopupLeaderboard::WireList() {
    RecycledList* rows = recycler.get();
    // A set makeRow means the callbacks are already in place, so a later showing does not wire
    // them again.
    if (!rows || rows->makeRow) return;
    Ref<PopupLeaderboard> self(this);
    rows->spareName = "LeaderboardUIItem";
    rows->makeRow = [self](GameObject* parent) -> GameObject* {
        PopupLeaderboard* popup = self.get();
        LeaderboardUIItem* row =
            popup && popup->copyCellItem ? popup->copyCellItem(parent) : nullptr;
        if (!row) return nullptr;
        popup->listUIItem.emplace_back(row);
        return row->gameObject();
    };
    rows->bindRow = [self](GameObject* go, int index) {
        if (PopupLeaderboard* popup = self.get())
            popup->BindRow(go->GetComponent<LeaderboardUIItem>(), index);
    };
}

void PopupLeaderboard::BindRow(LeaderboardUIItem* row, int index) const {
    if (!row || index < 0 || index >= static_cast<int>(leaderboardData.size())) return;
    const auto i = static_cast<size_t>(index);
    row->gameObject()->SetName("LeaderboardUIItem_" + std::to_string(index));
    row->SetData(&leaderboardData[i], index + 1);
    // Rows are reused for other places, so the plain case writes the null icon and normal colour
    // explicitly; a row that once showed a top place would otherwise keep its mark.
    if (index < 3)
        row->SetSpecialRank(i < specialRankIcon.size() ? specialRankIcon[i] : nullptr,
                            i < specialRankColor.size() ? specialRankColor[i] : colorNormal);
    else
        row->SetSpecialRank(nullptr, colorNormal);
    if (index == upRow_)
        row->SetStatus(RankStatusEnum::upRank);
    else if (index >= downFirst_ && index < downEnd_)
        row->SetStatus(RankStatusEnum::downRank);
    if (index == userRow_) row->SetIsUser();
}

LeaderboardUIItem* PopupLeaderboard::RowFor(int index) const {
    RecycledList* rows = recycler.get();
    GameObject* go = rows ? rows->RowAt(index) : nullptr;
    return go ? go->GetComponent<LeaderboardUIItem>() : nullptr;
}

// Both points are measured in the scroll view's space, so their difference does not depend on how
// far the list is scrolled now. An entry 300 below the list's pivot gives 300; with the row
// offset, height 100 and pivot 0.5, h is -50 and the result 200, which leaves the target one row
// lower. A bad index gives the current y, so the list stays put.
float PopupLeaderboard::SnapPosition(int index, bool withRowOffset) {
    ScrollRect* view = scroll.get();
    RectTransform* list = view ? view->content.get() : nullptr;
    RecycledList* rows = recycler.get();
    if (!list || !rows || index < 0 || index >= rows->count())
        return list ? list->anchoredPosition().y : 0.f;
    RectTransform* space = view->rectTransform();
    const float a = space->InverseTransformPoint(list->WorldPosition()).y;
    const float b =
        space->InverseTransformPoint(list->TransformPoint(rows->EntryLocalPivot(index))).y;
    // The row's rect relative to its pivot: for a centred pivot, minus half its height.
    const float h = -rows->rowPivotY * rows->rowHeight;
    return a - b + (withRowOffset ? 2 * h : 0.f);
}

void PopupLeaderboard::QuickSnapToFirstIndex() {
    ScrollRect* view = scroll.get();
    RectTransform* list = view ? view->content.get() : nullptr;
    if (!list) return;
    list->SetAnchoredPositionY(SnapPosition(0, false));
    if (RecycledList* rows = recycler.get()) rows->Refresh();
}

void PopupLeaderboard::ScrollSnapTo(int index) {
    ScrollRect* view = scroll.get();
    RectTransform* list = view ? view->content.get() : nullptr;
    if (!list) return;
    index = ScrollTarget(index, static_cast<int>(leaderboardData.size()));
    // The rows follow the tween in the frame it moves them (tweens run after the updates).
    DOAnchorPosY(list, SnapPosition(index, true), kScrollTime)
        .SetDelay(kScrollDelay)
        .OnUpdate([rows = recycler] {
            if (RecycledList* r = rows.get()) r->Refresh();
        });
}

void PopupLeaderboard::CachedLastShownRank() {
    lastShownRank = UserRank();
}

void PopupLeaderboard::OnHide() {
    if (!isinGameOpen) AdRequests::HideMRECs();
    // Cleared after the MREC check: the flag covers one showing, and InGame has to set it again
    // before the next in-game OnShow.
    isinGameOpen = false;
    // Noted at once as well: a show that interrupts the pop-out would otherwise compare with a
    // place never shown and mark the user with a move never made.
    CachedLastShownRank();
    RectTransform* rt = board.get();
    if (!rt) {
        FrameWorkUtility::SetActive(canvasGroup, false, 0);
        CachedLastShownRank();
        return;
    }
    PopOut(rt).OnComplete([this] {
        FrameWorkUtility::SetActive(canvasGroup, false, 0);
        CachedLastShownRank();
    });
}

void PopupLeaderboard::OnBtnCloseClick() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayOnceShot(AudioType::Click);
    AdRequests::ShowAdUnit(
        [self = Ref<PopupLeaderboard>(this)] {
            if (PopupLeaderboard* popup = self.get()) popup->OnHide();
        },
        "close_leader_board");
}

void PopupLeaderboard::InGame(bool inGame) {
    isinGameOpen = inGame;
}
