/*
 * Connects the gallery's buttons and visibility to a shared clip player. Showing the gallery swaps
 * it in for the screens group and opens the level list, while hiding it swaps back and stops the
 * clip. Closing the list also hides the gallery.
 */
#include "quiz/PopupGallery.h"

#include "framework/AudioManager.h"
#include "framework/FrameWorkUtility.h"
#include "framework/UIManager.h"
#include "lessons/ClipPlayer.h"
#include "platform/ui/CanvasGroup.h"
#include "services/AdRequests.h"

void PopupGallery::OnInit() {
    PopupBase::OnInit();
    Bind(btnBackToHome, [this] { OnBtnBackToHomeClick(); });
    Bind(btnList, [this] { OnBtnListClick(); });
    // The player's handlers are never removed, so subscribe once even if set up again.
    if (ClipPlayer* video = videoManager.get(); video && !subscribed_) {
        subscribed_ = true;
        // Captures a Ref instead of this, since the handler can outlive the popup.
        video->AddLevelListClosedAction([self = Ref<PopupGallery>(this)] {
            if (PopupGallery* gallery = self.get()) gallery->OnLevelListClosed();
        });
    }
}

void PopupGallery::ShowLevelList() {
    if (ClipPlayer* video = videoManager.get()) video->ShowLevelList();
}

void PopupGallery::OnLevelListClosed() {
    // Closing the list closes the gallery over it too (and so stops the clip).
    if (canvasGroup && canvasGroup->alpha > 0) UIManager::Instance()->HidePopup<PopupGallery>();
}

void PopupGallery::OnShow() {
    FrameWorkUtility::SetActive(canvasGroup, true, 0);
    // The two groups are switched as a pair; OnHide must mirror this or the screens stay hidden.
    FrameWorkUtility::SetActive(screensGroup, false, 0);
    ShowLevelList();
}

void PopupGallery::OnHide() {
    FrameWorkUtility::SetActive(canvasGroup, false, 0);
    FrameWorkUtility::SetActive(screensGroup, true, 0);
    StopVideo();
}

void PopupGallery::StopVideo() {
    if (ClipPlayer* video = videoManager.get()) video->StopVideo();
}

void PopupGallery::OnBtnBackToHomeClick() {
    AudioManager::PlayClick();
    AdRequests::ShowAdUnit(
        [self = Ref<PopupGallery>(this)] {
            // The popup may be gone by the time the ad flow calls back.
            PopupGallery* gallery = self.get();
            if (!gallery) return;
            gallery->StopVideo();
            gallery->ShowLevelList();
        },
        "back_home");
}

// Unlike the home button, this shows no ad and does not stop the clip itself.
void PopupGallery::OnBtnListClick() {
    AudioManager::PlayClick();
    ShowLevelList();
}
