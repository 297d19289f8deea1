// The desktop frame: a screen of about 100 widgets (pictures, plain and filled images, a faded
// group) and 10 text labels, updated and drawn into a real SDL window and presented, as the
// app's loop does it. Needs a display (run under xvfb-run); CPU time is counted per frame for
// the whole process (the GL driver's threads included) and for the main thread alone.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ProcessStats.h"
#include "platform/desktop/SdlRenderer.h"
#include "platform/desktop/SdlWindow.h"
#include "platform/tween/TweenUi.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace {

GameObject* Widget(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent);
    go->rectTransform()->SetAnchoredPosition(pos);
    go->rectTransform()->SetSizeDelta(size);
    return go;
}

// 90 images in a 9 x 10 grid (letter pictures, plain colours, horizontal and radial fills,
// half of them under a group at 80 %), a background and a title bar: 92 images; and 10 labels
// (a title and nine more), one of them a counter that may change every frame.
Text* BuildScreen() {
    GameObject* root = GameObject::Create("Screen");
    root->rectTransform()->Stretch();
    root->AddComponent<Image>()->color = Color::Rgb(0x3a86ff);
    GameObject* bar = Widget("Title", root, {0, 860}, {1080, 200});
    bar->AddComponent<Image>()->color = Color::Rgb(0x8338ec);
    GameObject* faded = GameObject::Create("Faded", root);
    faded->rectTransform()->Stretch();
    faded->AddComponent<CanvasGroup>()->alpha = 0.8f;
    const char* letters = "abcdefghijklmnopqrstuvwxyz";
    for (int i = 0; i < 90; ++i) {
        const int row = i / 10, col = i % 10;
        GameObject* parent = row >= 5 ? faded : root;
        GameObject* go = Widget("Item_" + std::to_string(i), parent,
                                {-486.f + col * 108.f, 620.f - row * 150.f}, {96, 130});
        auto* img = go->AddComponent<Image>();
        switch (i % 4) {
            case 0:
            case 1:
                img->sprite = std::make_shared<Sprite>(
                    Sprite{std::string("pictures/letter_") + letters[i % 26] + ".png", 512, 512});
                img->preserveAspect = true;
                break;
            case 2:
                img->color = Color::Rgb(0xffbe0b);
                img->fillMethod = FillMethod::Horizontal;
                img->fillAmount = 0.3f + 0.007f * static_cast<float>(i);
                break;
            default:
                img->color = Color::Rgb(0xff006e);
                img->fillMethod = FillMethod::Radial360;
                img->fillAmount = 0.2f + 0.008f * static_cast<float>(i);
                break;
        }
    }
    Text* counter = nullptr;
    for (int i = 0; i < 9; ++i) {
        GameObject* go =
            Widget("Label_" + std::to_string(i), root,
                   {i % 2 == 0 ? -270.f : 270.f, -760.f + (i / 2) * -30.f + 60.f}, {500, 60});
        auto* t = go->AddComponent<Text>();
        t->text = i == 0 ? "0" : "Label number " + std::to_string(i);
        t->fontSize = 36.f + static_cast<float>(i) * 2.f;
        t->color = Color(1, 1, 1);
        if (i == 0) counter = t;
    }
    GameObject* title = Widget("TitleText", bar, {0, 0}, {1000, 160});
    title->AddComponent<Text>()->text = "Glyphie ABC";
    return counter;
}

// range(0): 0 the renderer the app picks (accelerated GL, or SDL's software renderer where GL
// would rasterise on the CPU, as under Xvfb), 1 GL whatever it runs on.
// range(1): 1 when the counter label shows a new number every frame (a medal count-up).
void BM_DesktopFrame100Widgets(benchmark::State& state) {
    const bool forceGl = state.range(0) == 1;
    const bool counting = state.range(1) == 1;
    Log::SetStderr(false);
    if (forceGl)
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    else
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    std::string error;
    auto window = SdlWindow::Open("Glyphie ABC (bench)", 540, 960, false, &error);
    if (!window) {
        state.SkipWithError(("no display: " + error).c_str());
        return;
    }
    char tmpl[] = "/tmp/glyphie-deskbench-XXXXXX";
    const std::string dataDir = mkdtemp(tmpl);
    {
        EngineOptions o;
        o.dataDir = dataDir;
        o.headless = false;
        Engine engine(o);
        engine.RegisterScene(0, "Bench", [] {});
        engine.StartScene(0);
        engine.SetRenderer(std::make_unique<SdlRenderer>(window, GLYPHIE_SOURCE_DIR "/assets"));
        Text* counter = BuildScreen();
        engine.StepFrames(3);  // pictures and texts loaded
        int n = 0;
        const double cpu0 = ProcessStats::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double main0 = ProcessStats::CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        for (auto _ : state) {
            if (counting) counter->SetText(std::to_string(++n * 7));
            engine.Step(1.0 / 60.0);
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["cpu_ms_per_frame"] =
            (ProcessStats::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0) * 1e3 / frames;
        state.counters["main_thread_ms_per_frame"] =
            (ProcessStats::CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - main0) * 1e3 / frames;
        state.SetLabel(window->rendererName());
    }
    window.reset();
    SDL_Quit();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}
BENCHMARK(BM_DesktopFrame100Widgets)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"gl", "counting"})
    ->MinTime(2.0)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
