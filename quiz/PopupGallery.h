#pragma once

#include "framework/PopupBase.h"
#include "platform/Ref.h"

class Button;
class CanvasGroup;
class ClipPlayer;

// The video gallery: a frame over the lesson player, with the level list opened over it.
class PopupGallery : public PopupBase {
  public:
    Ref<Button> btnBackToHome;
    Ref<Button> btnList;
    Ref<ClipPlayer> videoManager;
    // The quiz screens, which lie between the player and this frame: they step aside while
    // the gallery is open so the child sees (and can use) the player.
    Ref<CanvasGroup> screensGroup;

    void OnInit() override;
    void OnShow() override;
    void OnHide() override;

    void OnBtnBackToHomeClick();
    void OnBtnListClick();

  private:
    void StopVideo();
    void ShowLevelList();
    void OnLevelListClosed();
    bool subscribed_ = false;
};
