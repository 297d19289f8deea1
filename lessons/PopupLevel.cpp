#include "lessons/PopupLevel.h"

#include <string>

#include "content/GlobalState.h"
#include "content/VideoAsset.h"
#include "framework/AudioManager.h"
#include "lessons/LevelItem.h"
#include "lessons/LevelNativeAds.h"
#include "lessons/VideoManager.h"
#include "platform/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenUi.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "services/AdRequests.h"

namespace {
void PlaceUnder(GameObject* go) {
    RectTransform* rt = go->rectTransform();
    rt->anchoredPosition = {0, 0};
    rt->localScale = {1, 1};
}
}  // namespace

void PopupLevel::Awake() {
    Ref<PopupLevel> self(this);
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

void PopupLevel::BuildOrRefresh() {
    if (!videoAsset || !content) return;
    if (levelItemsList.empty()) {
        GameObject* parent = content->gameObject();
        int slots = 0;
        for (const VideoData& record : videoAsset->dataList) {
            if (record.index == -1) {
                GameObject* go = itemLevelNative ? itemLevelNative(parent) : nullptr;
                auto* slot = go ? go->GetComponent<LevelNativeAds>() : nullptr;
                if (!slot) continue;
                PlaceUnder(go);
                go->SetName("LevelNativeAds_" + std::to_string(slots++));
                levelNativeAds.emplace_back(slot);
                slot->SetActive(false);
            } else {
                GameObject* go = itemLevel ? itemLevel(parent) : nullptr;
                auto* item = go ? go->GetComponent<LevelItem>() : nullptr;
                if (!item) continue;
                PlaceUnder(go);
                item->SetData(&record);
                go->SetName("LevelItem_" + std::to_string(record.index));
                levelItemsList.emplace_back(item);
            }
        }
        return;
    }
    for (auto& ref : levelItemsList) {
        LevelItem* item = ref.get();
        if (!item) continue;
        const VideoData* record = videoAsset->GetData(item->videoIndex);
        if (record && record->index != -1) item->SetData(record);
    }
    for (auto& slot : levelNativeAds)
        if (LevelNativeAds* s = slot.get()) s->CheckActive();
}

void PopupLevel::QuickSnapToFirstIndex() {
    if (!content || !scroll || levelItemsList.empty() || !levelItemsList.front()) return;
    LayoutRebuilder::ForceRebuildLayoutImmediate(content.get());
    scroll->StopMovement();
    RectTransform* view = scroll->rectTransform();
    const float y1 = view->InverseTransformPoint(content->WorldPosition()).y;
    const float y2 =
        view->InverseTransformPoint(levelItemsList.front()->rectTransform()->WorldPosition()).y;
    content->anchoredPosition = {content->anchoredPosition.x, y1 - y2 - 1};
}
