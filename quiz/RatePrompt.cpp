#include "quiz/RatePrompt.h"

#include "framework/UIManager.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"

void RatePrompt::OnScreenShown() {
    KeyValueStore& store = Engine::Current()->store();
    const int shown = store.GetInt(kShowKey, 0);
    if (shown == 2 && !store.HasKey(kDoneKey)) {
        if (UIManager* ui = UIManager::Instance()) ui->ShowPopup(std::string(kPopup));
        store.SetInt(kDoneKey, 0);
    } else {
        store.SetInt(kShowKey, shown + 1);
    }
}
