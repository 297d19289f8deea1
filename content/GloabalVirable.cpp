/*
 * Holds the chosen video record and its number. Awake publishes the object as the shared instance,
 * which Start then keeps across scene loads.
 */
#include "content/GloabalVirable.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"

void GloabalVirable::SetVideoAsset(int index) {
    indexMode = index;
    videoData = videoDatasList ? videoDatasList->GetData(index) : nullptr;
}

void GloabalVirable::Awake() {
    instance = Ref<GloabalVirable>(this);
}

void GloabalVirable::Start() {
    if (GloabalVirable* current = instance.get())
        GameObject::DontDestroyOnLoad(current->gameObject());
    // Written only when the key is absent, so a stored value survives later starts.
    Engine* engine = Engine::Current();
    if (engine && !engine->store().HasKey(kFirstStartKey))
        engine->store().SetInt(kFirstStartKey, 0);
}
