/*
 * Waits kDelay in a coroutine, then shows the home screen if a UIManager exists.
 */
#include "quiz/TestShowPopupLevel.h"

#include "framework/UIManager.h"
#include "quiz/ScreenHome.h"

void TestShowPopupLevel::Start() {
    StartCoroutine(ShowHome());
}

Routine TestShowPopupLevel::ShowHome() {
    co_await Wait(kDelay);
    if (UIManager* ui = UIManager::Instance()) ui->ShowScreen<ScreenHome>();
}
