#pragma once

#include "framework/PopupBase.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class AudioSource;
class Button;
class RectTransform;
class ToggleController;

// Music, sound-effect, vibration and reminder switches: each press is stored at once and
// applied; the stored choices are applied 0.1 s after the scene starts. The reminders switch
// is stored by the reminder planner, not in the user record.
class PopupSetting : public PopupBase {
  public:
    Ref<RectTransform> board;
    Ref<ToggleController> musicToggle;
    Ref<ToggleController> soundToggle;
    Ref<ToggleController> vibrateToggle;
    Ref<ToggleController> remindersToggle;
    Ref<Button> btnExit;
    Ref<Button> btnMusic;
    Ref<Button> btnSound;
    Ref<Button> btnVibration;
    Ref<Button> btnReminders;
    Ref<AudioSource> videoPlayerSource;

    static constexpr float kLoadDelay = 0.1f;

    void OnInit() override;
    void OnShow() override;
    void OnHide() override;

    Routine IELoadUserSetting();
    void OnBtnExitClick();
    void OnBtnMusicClick();
    void OnBtnSoundClick();
    void OnBtnVibrationClick();
    void OnBtnRemindersClick();

  private:
    void ApplyMusic(bool isOn);
    void ApplyVibration(bool isOn);
};
