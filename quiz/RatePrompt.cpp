#include "quiz/RatePrompt.h"

#include "content/StoreKeys.h"
#include "framework/UIManager.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "quiz/QuizKeys.h"

void RatePrompt::OnScreenShown() {
    KeyValueStore& store = Engine::Current()->store();
    const int shown = store.GetInt(QuizKeys::kShowRate, 0);
    if (shown == 2 && !store.HasKey(StoreKeys::kDoneRate)) {
        if (UIManager* ui = UIManager::Instance()) ui->ShowPopup(std::string(kPopup));
        store.SetInt(StoreKeys::kDoneRate, 0);
    } else {
        store.SetInt(QuizKeys::kShowRate, shown + 1);
    }
}
