/*
 * Runs the settings board: each switch flips a stored choice, redraws its toggle and passes the
 * choice on to what obeys it. Music, sound and vibration live in the user's save record and are
 * applied after the start by IELoadUserSetting; reminders are read and written through AdRequests.
 * The three record-backed handlers share one order, click, flip, save, draw, apply, and stop after
 * the click when there is no record.
 */
#include "quiz/PopupSetting.h"

#include "content/DataUser.h"
#include "framework/AudioManager.h"
#include "framework/DataManager.h"
#include "framework/FrameWorkUtility.h"
#include "lessons/ClipPlayer.h"
#include "platform/Engine.h"
#include "platform/Haptics.h"
#include "platform/audio/AudioSource.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenUi.h"
#include "platform/ui/RectTransform.h"
#include "quiz/ToggleController.h"
#include "services/AdRequests.h"

namespace {
void Draw(const Ref<ToggleController>& toggle, bool isOn) {
    if (ToggleController* t = toggle.get()) t->ChangeState(isOn);
}
}  // namespace

void PopupSetting::OnInit() {
    PopupBase::OnInit();
    StartCoroutine(IELoadUserSetting());
    Bind(btnExit, [this] { OnBtnExitClick(); });
    Bind(btnMusic, [this] { OnBtnMusicClick(); });
    Bind(btnSound, [this] { OnBtnSoundClick(); });
    Bind(btnVibration, [this] { OnBtnVibrationClick(); });
    Bind(btnReminders, [this] { OnBtnRemindersClick(); });
}

Routine PopupSetting::IELoadUserSetting() {
    co_await Wait(kLoadDelay);
    // Drawn before the record is looked up, since reminders do not depend on it; without a record
    // the other switches keep their look and nothing is applied.
    Draw(remindersToggle, AdRequests::RemindersOn());
    DataUser* user = DataUser::Current();
    DataSaveUser* save = user ? user->DataSave() : nullptr;
    if (!save) co_return;
    Draw(musicToggle, save->isMusicOn);
    Draw(soundToggle, save->isSoundOn);
    Draw(vibrateToggle, save->isVibrationOn);
    ApplyMusic(save->isMusicOn);
    if (AudioManager* audio = AudioManager::Instance()) audio->SetSound(save->isSoundOn);
    ApplyVibration(save->isVibrationOn);
}

void PopupSetting::ApplyMusic(bool isOn) {
    if (AudioManager* audio = AudioManager::Instance()) audio->SetMusic(isOn);
    // Mute is the reverse of the switch: music on means mute false. The video source and the
    // lesson clips take the choice separately from AudioManager.
    if (AudioSource* video = videoPlayerSource.get()) video->mute = !isOn;
    ClipPlayer::SetLessonMusic(isOn);
}

void PopupSetting::ApplyVibration(bool isOn) {
    Engine::Current()->haptics().SetEnabled(isOn);
}

void PopupSetting::OnBtnMusicClick() {
    AudioManager::PlayClick();
    DataUser* user = DataUser::Current();
    DataSaveUser* save = user ? user->DataSave() : nullptr;
    if (!save) return;
    save->isMusicOn = !save->isMusicOn;
    user->SaveData();
    Draw(musicToggle, save->isMusicOn);
    ApplyMusic(save->isMusicOn);
}

void PopupSetting::OnBtnSoundClick() {
    // The click goes out before the switch flips, so a press that turns sound off still plays
    // under the old setting.
    AudioManager::PlayClick();
    DataUser* user = DataUser::Current();
    DataSaveUser* save = user ? user->DataSave() : nullptr;
    if (!save) return;
    save->isSoundOn = !save->isSoundOn;
    user->SaveData();
    Draw(soundToggle, save->isSoundOn);
    if (AudioManager* audio = AudioManager::Instance()) audio->SetSound(save->isSoundOn);
}

void PopupSetting::OnBtnVibrationClick() {
    AudioManager::PlayClick();
    DataUser* user = DataUser::Current();
    DataSaveUser* save = user ? user->DataSave() : nullptr;
    if (!save) return;
    save->isVibrationOn = !save->isVibrationOn;
    user->SaveData();
    Draw(vibrateToggle, save->isVibrationOn);
    ApplyVibration(save->isVibrationOn);
}

void PopupSetting::OnBtnRemindersClick() {
    AudioManager::PlayClick();
    const bool isOn = !AdRequests::RemindersOn();
    AdRequests::SetReminders(isOn);
    Draw(remindersToggle, isOn);
}

void PopupSetting::OnBtnExitClick() {
    AudioManager::PlayClick();
    OnHide();
}

void PopupSetting::OnShow() {
    PopupBase::OnShow();
    // Read again on each show, because the choice is held outside this popup.
    Draw(remindersToggle, AdRequests::RemindersOn());
    AdRequests::ShowMRECs();
    if (RectTransform* rt = board.get()) PopIn(rt);
}

void PopupSetting::OnHide() {
    RectTransform* rt = board.get();
    // Ends a pop-in still running on the board, so it does not fight the pop-out. The base hide
    // waits for the pop-out to finish, or runs at once when there is no board.
    if (rt) Tween::Kill(rt);
    AdRequests::HideMRECs();
    if (!rt) {
        PopupBase::OnHide();
        return;
    }
    PopOut(rt).OnComplete([this] { PopupBase::OnHide(); });
}
