#pragma once

#include "framework/ScreenBase.h"
#include "platform/Ref.h"

class Button;

// The quiz's home screen: a turn, the settings, the leaderboard and the video gallery.
class ScreenHome : public ScreenBase {
  public:
    Ref<Button> btnPlay;
    Ref<Button> btnSetting;
    Ref<Button> btnLeaderboard;
    Ref<Button> btnGallery;

    void OnInit() override;
    void OnShow() override;

    void OnBtnPlayClick();
    void OnBtnSettingClick();
    void OnBtnLeaderboardClick();
    void OnBtnGalleryClick();
};
