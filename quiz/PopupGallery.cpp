#include "quiz/PopupGallery.h"

#include "framework/AudioManager.h"
#include "framework/FrameWorkUtility.h"
#include "framework/UIManager.h"
#include "lessons/VideoManager.h"
#include "quiz/QuizAds.h"

namespace {
void ShowLevelList() {
    UIManager::Instance()->ShowPopup(std::string(PopupGallery::kLevelList));
}
}  // namespace

void PopupGallery::OnInit() {
    PopupBase::OnInit();
    Bind(btnBackToHome, [this] { OnBtnBackToHomeClick(); });
    Bind(btnList, [this] { OnBtnListClick(); });
}

void PopupGallery::OnShow() {
    FrameWorkUtility::SetActive(canvasGroup, true, 0);
    FrameWorkUtility::SetActive(screensGroup, false, 0);
    ShowLevelList();
}

void PopupGallery::OnHide() {
    FrameWorkUtility::SetActive(canvasGroup, false, 0);
    FrameWorkUtility::SetActive(screensGroup, true, 0);
    StopVideo();
}

void PopupGallery::StopVideo() {
    if (VideoManager* video = videoManager.get()) video->StopVideo();
}

void PopupGallery::OnBtnBackToHomeClick() {
    AudioManager::PlayClick();
    QuizAds::Interstitial(
        [self = Ref<PopupGallery>(this)] {
            PopupGallery* gallery = self.get();
            if (!gallery) return;
            gallery->StopVideo();
            ShowLevelList();
        },
        "back_home");
}

void PopupGallery::OnBtnListClick() {
    AudioManager::PlayClick();
    ShowLevelList();
}
