/*
 * Asks the UI manager, if there is one, to hide the popup, then runs the action if one was given.
 */
#include "services/PopupLoadInter.h"

#include "framework/UIManager.h"

void PopupLoadInter::ShowLoadAds(std::function<void()> action) {
    if (auto* ui = UIManager::Instance()) ui->HidePopup<PopupLoadInter>();
    if (action) action();
}
