#include "app/lib/App.h"

#include <filesystem>

#include "app/lib/SceneCatalog.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

App::App(AppOptions options) : options_(std::move(options)) {}

App::~App() {
    Quit();
}

std::string App::FindContentDir(const std::string& option) {
    if (!option.empty()) return option;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::vector<fs::path> candidates;
    if (!ec) {
        fs::path dir = exe.parent_path();
        candidates = {dir / "assets", dir.parent_path() / "assets",
                      dir.parent_path().parent_path() / "assets"};
    }
    candidates.push_back(fs::current_path(ec) / "assets");
    for (auto& c : candidates)
        if (fs::exists(c / "content.json", ec)) return c.string();
    return "assets";
}

bool App::Start(std::string* error) {
    contentDir_ = FindContentDir(options_.content);
    EngineOptions eo;
    eo.dataDir = options_.dataDir.empty() ? Files::DefaultDataDir() : options_.dataDir;
    eo.seed = options_.seed;
    eo.now = options_.now;
    eo.headless = options_.headless;
    engine_ = std::make_unique<Engine>(eo);
    Log::SetFile(engine_->files().PathOf("glyphie.log"));
    SceneCatalog::RegisterAll(*this);
    bool ok = options_.scene.empty() ? engine_->StartScene(SceneCatalog::FirstScene())
                                     : engine_->StartScene(options_.scene);
    if (!ok) {
        if (error)
            *error = options_.scene.empty() ? "the first scene could not be started"
                                            : "no scene named '" + options_.scene + "'";
        return false;
    }
    return true;
}

void App::RunFrames(int frames) {
    for (int i = 0; i < frames && engine_ && !engine_->QuitRequested(); ++i) engine_->Step();
}

void App::Quit() {
    if (!engine_) return;
    engine_->Quit();
    engine_.reset();
    Log::SetFile("");
}
