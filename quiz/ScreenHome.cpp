/*
 * Leads from the home buttons to the rest of the quiz. Play, leaderboard and gallery go through
 * AdRequests::ShowAdUnit and open their target from its completion, while the settings open
 * directly. Each show also counts toward the rating prompt and hides the MRECs.
 */
#include "quiz/ScreenHome.h"

#include "framework/AudioManager.h"
#include "framework/UIManager.h"
#include "quiz/PopupGallery.h"
#include "quiz/PopupLeaderboard.h"
#include "quiz/PopupSetting.h"
#include "quiz/RatePrompt.h"
#include "quiz/ScreenInGame.h"
#include "services/AdRequests.h"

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
    AdRequests::HideMRECs();
}

void ScreenHome::OnBtnPlayClick() {
    AudioManager::PlayClick();
    AdRequests::ShowAdUnit(
        [self = Ref<ScreenHome>(this)] {
            ScreenHome* home = self.get();
            // The completion can come later than the press, so the step is dropped if the Ref no
            // longer yields a screen.
            if (!home) return;
            home->ScreenBase::OnHide();
            UIManager::Instance()->ShowScreen<ScreenInGame>();
        },
        "play_click");
}

void ScreenHome::OnBtnSettingClick() {
    AudioManager::PlayClick();
    UIManager::Instance()->ShowPopup<PopupSetting>();
}

void ScreenHome::OnBtnLeaderboardClick() {
    AudioManager::PlayClick();
    // Nothing of this screen is captured: the popup is opened without hiding home first, unlike
    // play.
    AdRequests::ShowAdUnit([] { UIManager::Instance()->ShowPopup<PopupLeaderboard>(); },
                           "leader_board_click");
}

void ScreenHome::OnBtnGalleryClick() {
    AudioManager::PlayClick();
    AdRequests::ShowAdUnit([] { UIManager::Instance()->ShowPopup<PopupGallery>(); },
                           "gallery_click");
}
