/*
 * Plays the panel's animator states and keeps at most one timed hide pending. SetShowPanel
 * restarts that wait and FixedPanel cancels it, while HidePanel leaves it running.
 */
#include "lessons/PanelHandle.h"

#include "platform/ui/Animator.h"

void PanelHandle::SetShowPanel() {
    if (Animator* a = animatorPanel.get()) a->Play(kAppear);
    CancelHide();
    pendingHide_ = StartCoroutine(HideLater());
}

void PanelHandle::HidePanel() {
    if (Animator* a = animatorPanel.get()) a->Play(kDisappear);
}

void PanelHandle::FixedPanel() {
    CancelHide();
    if (Animator* a = animatorPanel.get()) a->Play(kIdle);
}

bool PanelHandle::hidePending() const {
    return pendingHide_.IsRunning();
}

void PanelHandle::CancelHide() {
    pendingHide_.Stop();
    pendingHide_.Reset();
}

Routine PanelHandle::HideLater() {
    co_await Wait(kHideDelay);
    // Cleared before hiding, so that hidePending no longer refers to a wait that is over.
    pendingHide_.Reset();
    HidePanel();
}
