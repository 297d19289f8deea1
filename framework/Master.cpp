#include "framework/Master.h"

#include "framework/UIManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

void Master::Initiate() {
    MonoSingleton<Master>::Initiate();
    if (!Instance) {
        Instance = Ref<Master>(this);
        GameObject::DontDestroyOnLoad(gameObject());
    } else {
        GameObject::Destroy(this);  // only the component, at the end of the frame
    }
    StartCoroutine(I_Initiate());
}

Routine Master::I_Initiate() {
    isMasterLoaded = false;
    isMasterReady = false;
    co_await NextFrame();
    // The lookup finds the scene's manager (or makes a stand-by) on the first check.
    while (!UIManager::Instance()) co_await NextFrame();
    UIManager::Instance()->ShowScreen(homeScreen);
    isMasterReady = true;
    Log::SetEnabled(true);
}
