/*
 * Holds the chosen video record and its number; Start keeps the shared instance across scene
 * loads.
 */
#include "content/GlobalState.h"

#include "content/StoreKeys.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"

void GlobalState::SetVideoAsset(int index) {
    indexMode = index;
    videoData = videoDatasList ? videoDatasList->GetData(index) : nullptr;
}

void GlobalState::Start() {
    if (GlobalState* current = instance.get()) GameObject::DontDestroyOnLoad(current->gameObject());
    Engine* engine = Engine::Current();
    // A value already stored is left alone; only a missing key gets 0.
    if (engine && !engine->store().HasKey(StoreKeys::kQuorlMix))
        engine->store().SetInt(StoreKeys::kQuorlMix, 0);
}
