#include "quiz/PopupLeaderboard.h"

#include <algorithm>

#include "content/DataUser.h"
#include "content/LeaderboardAsset.h"
#include "framework/AudioManager.h"
#include "framework/DataManager.h"
#include "framework/FrameWorkUtility.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenUi.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutRebuilder.h"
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
    if (GameObject* c = content.get()) c->SetActive(false);
    RectTransform* rt = board.get();
    if (!rt) return;
    PopIn(rt).OnComplete([this] {
        const int rank = UserRank();
        LoadLeaderboard();
        ScrollSnapTo(rank - 1);
    });
}

void PopupLeaderboard::LoadLeaderboard() {
    DataUser* user = DataUser::Current();
    const LeaderboardAsset* rivals = Rivals();
    const std::vector<LeaderboardItem> authored =
        rivals ? rivals->dataList : std::vector<LeaderboardItem>{};
    const int rank = UserRank();

    playerRankData = LeaderboardItem{};
    playerRankData.index = static_cast<int>(authored.size());
    playerRankData.medal = user && user->DataSave() ? user->DataSave()->medal : 0;
    playerRankData.Name = kUserName;

    leaderboardData = authored;
    const size_t at =
        std::clamp<size_t>(static_cast<size_t>(std::max(rank - 1, 0)), 0, leaderboardData.size());
    leaderboardData.insert(leaderboardData.begin() + static_cast<std::ptrdiff_t>(at),
                           playerRankData);

    GameObject* parent = cellItem ? cellItem->gameObject()->parent() : nullptr;
    while (listUIItem.size() < leaderboardData.size() && copyCellItem && parent) {
        LeaderboardUIItem* row = copyCellItem(parent);
        if (!row) break;
        row->gameObject()->SetName("LeaderboardUIItem_" + std::to_string(listUIItem.size()));
        listUIItem.push_back(Ref<LeaderboardUIItem>(row));
    }
    for (size_t i = 0; i < listUIItem.size(); ++i) {
        LeaderboardUIItem* row = listUIItem[i].get();
        if (!row) continue;
        if (i < leaderboardData.size()) {
            row->SetData(&leaderboardData[i], static_cast<int>(i) + 1);
            row->SetSpecialRank(nullptr, colorNormal);
        } else {
            row->SetData(nullptr, 0);
        }
    }
    auto rowAt = [this](int i) -> LeaderboardUIItem* {
        if (i < 0 || i >= static_cast<int>(listUIItem.size())) return nullptr;
        return listUIItem[static_cast<size_t>(i)].get();
    };

    const int newRank = UserRank();
    if (newRank != lastShownRank) {
        if (newRank < lastShownRank)
            for (int i = newRank; i <= lastShownRank - 1; ++i)
                if (LeaderboardUIItem* row = rowAt(i)) row->SetStatus(RankStatusEnum::downRank);
        if (LeaderboardUIItem* row = rowAt(newRank - 1)) row->SetStatus(RankStatusEnum::upRank);
    }
    if (LeaderboardUIItem* row = rowAt(newRank - 1)) row->SetIsUser();
    for (int i = 0; i < 3; ++i) {
        LeaderboardUIItem* row = rowAt(i);
        if (!row) continue;
        auto icon = static_cast<size_t>(i) < specialRankIcon.size()
                        ? specialRankIcon[static_cast<size_t>(i)]
                        : nullptr;
        Color color = static_cast<size_t>(i) < specialRankColor.size()
                          ? specialRankColor[static_cast<size_t>(i)]
                          : colorNormal;
        row->SetSpecialRank(icon, color);
    }
    // Shown before the jump (same frame, nothing drawn between): layout runs only on an
    // active list, and the jump needs the rows where the layout puts them.
    if (GameObject* c = content.get()) c->SetActive(true);
    QuickSnapToFirstIndex();
}

float PopupLeaderboard::SnapPosition(int index, bool withRowOffset) {
    ScrollRect* view = scroll.get();
    RectTransform* list = view ? view->content.get() : nullptr;
    LeaderboardUIItem* row = index >= 0 && index < static_cast<int>(listUIItem.size())
                                 ? listUIItem[static_cast<size_t>(index)].get()
                                 : nullptr;
    if (!list || !row) return list ? list->anchoredPosition.y : 0.f;
    LayoutRebuilder::ForceRebuildLayoutImmediate(list);
    RectTransform* space = view->rectTransform();
    const float a = space->InverseTransformPoint(list->WorldPosition()).y;
    const float b = space->InverseTransformPoint(row->rectTransform()->WorldPosition()).y;
    const float h = row->rectTransform()->rect().y;
    return a - b + (withRowOffset ? 2 * h : 0.f);
}

void PopupLeaderboard::QuickSnapToFirstIndex() {
    ScrollRect* view = scroll.get();
    RectTransform* list = view ? view->content.get() : nullptr;
    if (!list) return;
    list->anchoredPosition.y = SnapPosition(0, false);
}

void PopupLeaderboard::ScrollSnapTo(int index) {
    ScrollRect* view = scroll.get();
    RectTransform* list = view ? view->content.get() : nullptr;
    if (!list) return;
    index = ScrollTarget(index, static_cast<int>(leaderboardData.size()));
    DOAnchorPosY(list, SnapPosition(index, true), kScrollTime).SetDelay(kScrollDelay);
}

void PopupLeaderboard::CachedLastShownRank() {
    lastShownRank = UserRank();
}

void PopupLeaderboard::OnHide() {
    if (!isinGameOpen) AdRequests::HideMRECs();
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
