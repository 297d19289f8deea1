#pragma once

#include <memory>
#include <string>

#include "content/DataSaveUser.h"
#include "content/DataUser.h"
#include "content/QuestionAsset.h"
#include "framework/DataManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/LocalClock.h"

// The store as the app sets it up (a DataManager holding the DataUser record and the question
// list) for the kill test's child and for its checks, with the user record of save number n
// derived from n alone, so that any record read back can be told whole or not.
namespace StoreScene {

constexpr int kQuestions = 40;
constexpr const char* kNow = "2026-12-16T13:00:00";

// What the fresh record holds as its creation time (the clock is fixed at kNow).
inline std::string StartTimeText() {
    LocalClock clock;
    return clock.DefaultText(*LocalClock::ParseIso(kNow));
}

// Save n has n medals, its switches from the low bits of n, and the first n % 41 questions
// won. Save 0 is the fresh record.
inline void Apply(DataSaveUser& r, int n) {
    r.medal = n;
    r.isVibrationOn = (n & 1) == 0;
    r.isMusicOn = (n & 2) == 0;
    r.isSoundOn = (n & 4) == 0;
    const int won = n % (kQuestions + 1);
    r.clearedQuestions.clear();
    r.unclearQuestions.clear();
    for (int q = 0; q < kQuestions; ++q)
        (q < won ? r.clearedQuestions : r.unclearQuestions).push_back(q);
}

inline bool Whole(const DataSaveUser& r) {
    DataSaveUser expected;
    Apply(expected, r.medal);
    return r.medal >= 0 && r.startTimeString == StartTimeText() &&
           r.isVibrationOn == expected.isVibrationOn && r.isMusicOn == expected.isMusicOn &&
           r.isSoundOn == expected.isSoundOn && r.clearedQuestions == expected.clearedQuestions &&
           r.unclearQuestions == expected.unclearQuestions;
}

inline std::unique_ptr<Engine> Boot(const std::string& dataDir) {
    EngineOptions o;
    o.dataDir = dataDir;
    o.now = kNow;
    auto engine = std::make_unique<Engine>(o);
    auto questions = std::make_shared<QuestionAsset>();
    for (int q = 0; q < kQuestions; ++q) questions->dataList.push_back({q, q});
    engine->RegisterScene(0, "Store", [questions] {
        GameObject* go = GameObject::Create("DataManager");
        auto* user = go->AddComponent<DataUser>();
        auto* manager = go->AddComponent<DataManager>();
        manager->assetsList = {questions};
        manager->gameDatasList = {Ref<GameData>(user)};
    });
    if (!engine->StartScene(0)) return nullptr;
    return engine;
}

inline DataUser* User() {
    DataManager* manager = DataManager::Instance();
    return manager ? manager->GetData<DataUser>() : nullptr;
}

}  // namespace StoreScene
