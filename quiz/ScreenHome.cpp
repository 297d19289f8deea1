#include "quiz/ScreenHome.h"

#include "framework/AudioManager.h"
#include "framework/UIManager.h"
#include "quiz/PopupGallery.h"
#include "quiz/PopupLeaderboard.h"
#include "quiz/PopupSetting.h"
#include "quiz/QuizAds.h"
#include "quiz/RatePrompt.h"
#include "quiz/ScreenInGame.h"

namespace {
void PlayClick() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayOnceShot(AudioType::Click);
}
}  // namespace

void ScreenHome::OnInit() {
    ScreenBase::OnInit();
    Bind(btnPlay, [this] { OnBtnPlayClick(); });
    Bind(btnSetting, [this] { OnBtnSettingClick(); });
    Bind(btnLeaderboard, [this] { OnBtnLeaderboardClick(); });
    Bind(btnGallery, [this] { OnBtnGalleryClick(); });
}

void ScreenHome::OnShow() {
    ScreenBase::OnShow();
    RatePrompt::OnScreenShown();
    QuizAds::HideMRECs();
}

void ScreenHome::OnBtnPlayClick() {
    PlayClick();
    QuizAds::Interstitial(
        [self = Ref<ScreenHome>(this)] {
            ScreenHome* home = self.get();
            if (!home) return;
            home->ScreenBase::OnHide();
            UIManager::Instance()->ShowScreen<ScreenInGame>();
        },
        "play_click");
}

void ScreenHome::OnBtnSettingClick() {
    PlayClick();
    UIManager::Instance()->ShowPopup<PopupSetting>();
}

void ScreenHome::OnBtnLeaderboardClick() {
    PlayClick();
    QuizAds::Interstitial([] { UIManager::Instance()->ShowPopup<PopupLeaderboard>(); },
                          "leader_board_click");
}

void ScreenHome::OnBtnGalleryClick() {
    PlayClick();
    QuizAds::Interstitial([] { UIManager::Instance()->ShowPopup<PopupGallery>(); },
                          "gallery_click");
}
