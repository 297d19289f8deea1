#include "shell/Splash.h"

#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/tween/TweenUi.h"
#include "platform/ui/Image.h"

void Splash::Start() {
    // The app is portrait only; the window and the layout are portrait already.
    LoadScene(1);
    time = 6;
}

void Splash::LoadScene(int id) {
    StartCoroutine(I_LoadScene(id));
}

Routine Splash::I_LoadScene(int id) {
    co_await Wait(0.25f);
    async = SceneManager::LoadSceneAsync(id);
    async->allowSceneActivation = false;
    auto load = async;
    // The predicate holds a plain pointer: g++ 12 may destroy a lambda temporary of a co_await
    // twice, which would release a captured shared pointer once too often. `load` keeps the
    // operation alive meanwhile.
    const AsyncOperation* op = load.get();
    co_await Until([op] { return op->progress == 0.9f; });
    if (Image* bar = slider.get()) DOFillAmount(bar, 0.93f, static_cast<float>(time));
    co_await Wait(static_cast<float>(time));
    load->allowSceneActivation = true;
}
