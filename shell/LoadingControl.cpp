#include "shell/LoadingControl.h"

#include "platform/SceneManager.h"
#include "platform/tween/TweenUi.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "services/AdRequests.h"

void LoadingControl::Start() {
    time = 6.f;
    LoadScene(1);
}

void LoadingControl::LoadScene(int id) {
    StartCoroutine(I_LoadScene(id));
}

void LoadingControl::LoadSceneByName(const std::string& name) {
    StartCoroutine(I_LoadSceneByName(name));
}

Routine LoadingControl::FillBar() {
    auto load = async;
    // The predicate holds a plain pointer: g++ 12 may destroy a lambda temporary of a co_await
    // twice, which would release a captured shared pointer once too often. `load` keeps the
    // operation alive meanwhile.
    const AsyncOperation* op = load.get();
    co_await Until([op] { return op->progress == 0.9f; });
    if (Image* bar = slider.get()) DOFillAmount(bar, 1.f, time).SetEase(Ease::OutQuad);
    if (Slider* s = hiddenSlider.get()) DOValue(s, 1.f, time).SetEase(Ease::OutQuad);
    co_await Wait(time);
}

Routine LoadingControl::I_LoadScene(int id) {
    co_await Wait(0.25f);
    async = SceneManager::LoadSceneAsync(id);
    async->allowSceneActivation = false;
    auto load = async;
    co_await FillBar();
    // Without an app-open controller the menu still opens at the end of the bar.
    AdRequests::ShowAdIfAvailable([load] {
        AdRequests::OnLoadingFinished();
        load->allowSceneActivation = true;
    });
}

Routine LoadingControl::I_LoadSceneByName(std::string name) {
    co_await Wait(0.25f);
    async = SceneManager::LoadSceneAsync(name);
    async->allowSceneActivation = false;
    auto load = async;
    co_await FillBar();
    load->allowSceneActivation = true;
}
