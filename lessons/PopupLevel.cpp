/*
 * Shows the clips and the visible ad slots as one scrolling list over the player. Opening waits
 * for the board's bounce, then makes the slots (first time only), lays out the entries and snaps
 * to the first clip. The entries are the shared state: LayOutEntries writes them and the row
 * callbacks from WireList read them by index. Closing has two paths: OnHide only bounces out,
 * while OnHideHandle also hides the slots and resumes the player.
 */
#include "lessons/PopupLevel.h"

#include <string>

#include "content/GlobalState.h"
#include "content/VideoAsset.h"
#include "framework/AudioManager.h"
#include "framework/RecycledList.h"
#include "lessons/LevelItem.h"
#include "lessons/LevelNativeAds.h"
#include "lessons/VideoManager.h"
#include "platform/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenUi.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "services/AdRequests.h"

namespace {
void PlaceUnder(GameObject* go) {
    RectTransform* rt = go->rectTransform();
    rt->SetAnchoredPosition({0, 0});
    rt->SetLocalScale({1, 1});
}
}  // namespace

void PopupLevel::Awake() {
    Ref<PopupLevel> self(this);
    // The delayed call holds a handle instead of the bare pointer, so a popup destroyed within the
    // delay is left alone.
    Tween::DelayedCall(kTakeListDelay, [self] {
        if (self) self->TakeListFromGlobalState();
    }).SetTarget(this);
}

void PopupLevel::TakeListFromGlobalState() {
    if (GlobalState* global = GlobalState::instance.get())
        videoAsset = global->videoDatasList.get();
}

void PopupLevel::OnInit() {
    Ref<PopupLevel> self(this);
    Bind(btnClose, [self] {
        if (self) self->OnBtnCloseClick();
    });
    PopupBase::OnInit();
}

void PopupLevel::OnShow() {
    PopupBase::OnShow();
    AdRequests::ShowMRECs();
    // Opened before the delayed hand-over: the list is the global state's all the same.
    if (!videoAsset) TakeListFromGlobalState();
    // Hidden during the bounce, so that the list is not seen before it is laid out and snapped.
    if (content) content->gameObject()->SetActive(false);
    if (!board) return;
    Ref<PopupLevel> self(this);
    PopIn(board.get()).OnComplete([self] {
        if (!self) return;
        self->BuildOrRefresh();
        if (self->content) self->content->gameObject()->SetActive(true);
        self->QuickSnapToFirstIndex();
    });
}

// The base hide waits for the end of the bounce. The player is not touched here, so a clip paused
// for the list stays paused.
void PopupLevel::OnHide() {
    AdRequests::HideMRECs();
    Ref<PopupLevel> self(this);
    if (!board) {
        PopupBase::OnHide();
        return;
    }
    PopOut(board.get()).OnComplete([self] {
        if (self) self->PopupBase::OnHide();
    });
}

void PopupLevel::OnHideHandle() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayOnceShot(AudioType::Click);
    Ref<PopupLevel> self(this);
    auto finish = [self] {
        if (!self) return;
        // Hiding a slot keeps its hasAD mark, so the next opening brings it back through
        // CheckActive.
        for (auto& slot : self->levelNativeAds)
            if (LevelNativeAds* s = slot.get()) s->SetActive(false);
        if (VideoManager* player = VideoManager::instance.get()) player->ReplayVideo();
        self->PopupBase::OnHide();
    };
    if (!board) {
        finish();
        return;
    }
    PopOut(board.get()).OnComplete(finish);
}

void PopupLevel::OnBtnCloseClick() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayOnceShot(AudioType::Click);
    Ref<PopupLevel> self(this);
    AdRequests::ShowAdUnit(
        [self] {
            PopupLevel* level = self.get();
            if (!level) return;
            level->OnHide();
            // A frame opened over the player may close with the list; over the plain player
            // the clip stays paused. Copied: an action may subscribe another.
            auto actions = level->closedActions_;
            for (auto& action : actions)
                if (action) action();
        },
        "close_collection");
}

void PopupLevel::AddClosedAction(std::function<void()> action) {
    closedActions_.push_back(std::move(action));
}

// An item out of view can still carry the number of its last clip, so inactive items are passed
// over.
LevelItem* PopupLevel::ItemFor(int videoIndex) const {
    for (const auto& ref : levelItemsList)
        if (LevelItem* item = ref.get();
            item && item->gameObject()->activeSelf() && item->videoIndex == videoIndex)
            return item;
    return nullptr;
}

void PopupLevel::WireList() {
    RecycledList* rows = recycler.get();
    // A set makeRow marks the wiring as done. The callbacks read entries_ afresh on each call, so
    // a new layout needs no new wiring.
    if (!rows || rows->makeRow) return;
    Ref<PopupLevel> self(this);
    rows->spareName = "LevelItem";
    rows->makeRow = [self](GameObject* parent) -> GameObject* {
        PopupLevel* popup = self.get();
        GameObject* go = popup && popup->itemLevel ? popup->itemLevel(parent) : nullptr;
        auto* item = go ? go->GetComponent<LevelItem>() : nullptr;
        if (!item) return nullptr;
        PlaceUnder(go);
        popup->levelItemsList.emplace_back(item);
        return go;
    };
    rows->bindRow = [self](GameObject* row, int index) {
        PopupLevel* popup = self.get();
        auto* item = row->GetComponent<LevelItem>();
        if (!popup || !item || index >= static_cast<int>(popup->entries_.size())) return;
        const VideoData* record = popup->entries_[static_cast<size_t>(index)].record;
        item->SetData(record);
        row->SetName("LevelItem_" + std::to_string(record->index));
    };
    // An entry with a slot number is filled by its ad slot, not by a LevelItem; clips carry slot
    // -1 and are left to the list.
    rows->placedByOwner = [self](int index) {
        PopupLevel* popup = self.get();
        return popup && index < static_cast<int>(popup->entries_.size()) &&
               popup->entries_[static_cast<size_t>(index)].slot >= 0;
    };
}

// Records clip 0, placeholder, clip 1 give three entries with slots -1, 0, -1 while ad slot 0
// shows, and just the two clips while it is hidden, so no gap is left. Entries point into
// videoAsset's list, which must stay in place as long as they are used.
void PopupLevel::LayOutEntries() {
    entries_.clear();
    int slot = 0;
    for (const VideoData& record : videoAsset->dataList) {
        if (record.index != -1) {
            entries_.push_back({&record, -1});
            continue;
        }
        // Hidden slots use up a number too, so that n remains an index into levelNativeAds.
        const int n = slot++;
        if (n >= static_cast<int>(levelNativeAds.size())) continue;
        LevelNativeAds* s = levelNativeAds[static_cast<size_t>(n)].get();
        if (s && s->gameObject()->activeSelf()) entries_.push_back({&record, n});
    }
    RecycledList* rows = recycler.get();
    if (!rows) return;
    // The count is set first, because EntryPosition is asked below about the entries just laid
    // out.
    rows->SetCount(static_cast<int>(entries_.size()));
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].slot < 0) continue;
        if (LevelNativeAds* s = levelNativeAds[static_cast<size_t>(entries_[i].slot)].get())
            s->rectTransform()->SetAnchoredPositionY(rows->EntryPosition(static_cast<int>(i)));
    }
}

void PopupLevel::BuildOrRefresh() {
    if (!videoAsset || !content) return;
    WireList();
    // Slots are made on the first build; later openings bring back those that have had an ad.
    // Either way this comes before LayOutEntries, which gives a place only to active slots.
    if (!built_) {
        built_ = true;
        // An ad slot per placeholder, hidden: it takes a place only once it has shown an ad.
        GameObject* parent = content->gameObject();
        for (const VideoData& record : videoAsset->dataList) {
            if (record.index != -1) continue;
            GameObject* go = itemLevelNative ? itemLevelNative(parent) : nullptr;
            auto* slot = go ? go->GetComponent<LevelNativeAds>() : nullptr;
            if (!slot) continue;
            PlaceUnder(go);
            if (RecycledList* rows = recycler.get()) {
                RectTransform* rt = go->rectTransform();
                // With top anchors and a row's pivot and height, the slot can take its y from
                // EntryPosition as a row would; its horizontal values are kept.
                rt->SetAnchors({rt->anchorMin().x, 1}, {rt->anchorMax().x, 1});
                rt->SetPivot({rt->pivot().x, rows->rowPivotY});
                rt->SetSizeDelta({rt->sizeDelta().x, rows->rowHeight});
            }
            go->SetName("LevelNativeAds_" + std::to_string(levelNativeAds.size()));
            levelNativeAds.emplace_back(slot);
            slot->SetActive(false);
        }
    } else {
        for (auto& slot : levelNativeAds)
            if (LevelNativeAds* s = slot.get()) s->CheckActive();
    }
    // Every item in view shows its record again (SetData), looked up afresh.
    LayOutEntries();
}

// Ad slots at the head of the list are skipped, so the snap goes to the first clip; a list without
// clips is not moved.
void PopupLevel::QuickSnapToFirstIndex() {
    RecycledList* rows = recycler.get();
    if (!content || !scroll || !rows) return;
    int first = -1;
    for (size_t i = 0; i < entries_.size() && first < 0; ++i)
        if (entries_[i].slot < 0) first = static_cast<int>(i);
    if (first < 0) return;
    scroll->StopMovement();
    RectTransform* view = scroll->rectTransform();
    // Both heights are taken in the scroll view's space, so their difference is how far the first
    // clip lies below the content's pivot. With y1 = 200 and y2 = 140 the content goes to 200 -
    // 140 - 1 = 59.
    const float y1 = view->InverseTransformPoint(content->WorldPosition()).y;
    const float y2 =
        view->InverseTransformPoint(content->TransformPoint(rows->EntryLocalPivot(first))).y;
    content->SetAnchoredPositionY(y1 - y2 - 1);
    // Which rows are in view depends on the content's position, so this follows the move.
    rows->Refresh();
}
