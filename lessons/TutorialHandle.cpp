/*
 * Shows each hint hand once, taking the presence of its stored key as the mark, not the value 0.
 * Each setter first hides two of the hands and then returns if its key exists, so it also serves
 * to clear the screen of earlier hints.
 */
#include "lessons/TutorialHandle.h"

#include "lessons/LessonKeys.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"

namespace {
void Show(const Ref<GameObject>& hand, bool on) {
    if (GameObject* go = hand.get()) go->SetActive(on);
}

KeyValueStore& Store() {
    return Engine::Current()->store();
}
}  // namespace

void TutorialHandle::SetListTutorial() {
    Show(replayTutorial, false);
    Show(nextTutorial, false);
    if (Store().HasKey(LessonKeys::kDoneList)) return;
    Log::Progress("show");
    // VideoManager tests the same key, so from here on it no longer asks for this hand.
    Store().SetInt(LessonKeys::kDoneList, 0);
    Show(listTutorial, true);
}

void TutorialHandle::SetReplayTutorial() {
    Show(listTutorial, false);
    Show(replayTutorial, false);
    if (Store().HasKey(LessonKeys::kDoneReplay)) return;
    Store().SetInt(LessonKeys::kDoneReplay, 0);
    Show(replayTutorial, true);
}

void TutorialHandle::SetNextTutorial() {
    Show(listTutorial, false);
    Show(replayTutorial, false);
    if (Store().HasKey(LessonKeys::kDoneNext)) return;
    // The mark is set before the wait, so if the wait is cut short the hand is not offered again.
    Store().SetInt(LessonKeys::kDoneNext, 0);
    showNextRoutine.Stop();
    showNextRoutine = StartCoroutine(ShowNext());
}

void TutorialHandle::HideTutorial() {
    Show(nextTutorial, false);
    Show(replayTutorial, false);
    Show(listTutorial, false);
}

Routine TutorialHandle::ShowNext() {
    co_await Wait(kNextDelay);
    Show(nextTutorial, true);
}
