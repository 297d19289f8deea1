/*
 * Carries one run from its options to a running engine and back down again. Content and settings
 * are loaded either inside Start or earlier on a worker thread; Start takes up the result, takes
 * the data folder unless it is already held, builds the engine, attaches back-ends and scenes, and
 * starts one scene. The worker writes content_, settings_, contentUrl_ and contentAheadError_, so
 * other threads must leave these alone until the future has been waited for. Quit takes down the
 * engine and then the lock.
 */
#include "app/lib/App.h"

#include <filesystem>

#include "app/lib/RendererFactory.h"
#include "app/lib/SceneCatalog.h"
#include "content/ContentCheck.h"
#include "content/ContentPack.h"
#include "content/StrokeSet.h"
#include "content/UrlSetting.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/FolderLock.h"
#include "platform/Log.h"
#include "platform/Settings.h"

namespace fs = std::filesystem;

App::App(AppOptions options) : options_(std::move(options)) {}

App::~App() {
    Quit();
}

// A folder given as an option is made absolute but not tested. Otherwise the first candidate
// holding a content.json wins: for /a/b/bin/app these are /a/b/bin/assets, /a/b/assets and
// /a/assets, then assets in the working directory.
std::string App::FindContentDir(const std::string& option) {
    if (!option.empty()) return fs::absolute(option).lexically_normal().string();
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

bool App::LoadContentAndSettings(std::string* error) {
    content_ = ContentCheck::LoadAndCheck(contentDir_, error);
    if (!content_) return false;
    std::string path =
        options_.settings.empty() ? contentDir_ + "/settings.json" : options_.settings;
    auto settings = Settings::Load(path, error);
    if (!settings) return false;
    settings_ = std::make_shared<Settings>(std::move(*settings));
    // The option wins, and UrlSetting::FromSettings is then not consulted; the settings are loaded
    // before this either way, because settings() needs them.
    if (!options_.contentUrl.empty()) {
        std::string why;
        if (!UrlSetting::Check(options_.contentUrl, &why)) {
            if (error) *error = "--content-url: " + why;
            return false;
        }
        contentUrl_ = options_.contentUrl;
        return true;
    }
    auto url = UrlSetting::FromSettings(*settings_, error);
    if (!url) return false;
    contentUrl_ = *url;
    return true;
}

std::shared_ptr<const StrokeSet> App::strokes() const {
    if (!strokes_) strokes_ = StrokeSet::Load(contentDir_);
    return strokes_;
}

std::string App::DataDir() const {
    return options_.dataDir.empty() ? Files::DefaultDataDir() : options_.dataDir;
}

bool App::HoldDataFolder(std::string* error) {
    if (lock_) return true;
    std::error_code ec;
    // The error code keeps a failure from throwing; the outcome rests on Acquire alone.
    fs::create_directories(DataDir(), ec);
    lock_ = FolderLock::Acquire(DataDir(), error);
    return lock_ != nullptr;
}

void App::LoadContentAhead() {
    // A second load would write the members the first one is filling or has filled.
    if (contentAhead_.valid() || content_) return;
    // Set before the thread starts, which reads it while FirstScenePictureFiles reads it on the
    // caller's thread.
    contentDir_ = FindContentDir(options_.content);
    contentAhead_ = std::async(std::launch::async,
                               [this] { return LoadContentAndSettings(&contentAheadError_); });
}

std::vector<std::string> App::FirstScenePictureFiles() const {
    std::vector<std::string> files;
    if (!options_.scene.empty() || contentDir_.empty()) return files;
    for (const std::string& p : SceneCatalog::FirstScenePictures())
        files.push_back((std::filesystem::path(contentDir_) / p).string());
    return files;
}

std::string App::FirstFrameTextsFile() const {
    return (std::filesystem::path(DataDir()) / "first_frame_texts.json").string();
}

void App::AwaitContentAhead() {
    if (contentAhead_.valid()) contentAhead_.wait();
}

bool App::Start(std::string* error) {
    if (contentAhead_.valid()) {
        // get() waits for the worker and leaves the future invalid, so its result is taken up
        // once.
        if (!contentAhead_.get()) {
            if (error) *error = contentAheadError_;
            return false;
        }
    } else {
        contentDir_ = FindContentDir(options_.content);
        if (!LoadContentAndSettings(error)) return false;
    }
    // Two apps on one folder would each overwrite the other's saves; the second one stops here,
    // before it reads or writes anything there.
    if (!lock_ && !HoldDataFolder(error)) return false;
    EngineOptions eo;
    eo.dataDir = DataDir();
    eo.seed = options_.seed;
    eo.now = options_.now;
    eo.headless = options_.headless;
    engine_ = std::make_unique<Engine>(eo);
    Log::SetFile(engine_->files().PathOf("glyphie.log"));
    // Attach reads the loaded content pack, and the scenes must be registered before one can be
    // started.
    RendererFactory::Attach(*this);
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
    // After an explicit Quit the destructor finds no engine and does nothing more. The log file is
    // let go after the engine, so lines logged during its shutdown still reach it, and the lock
    // goes last.
    if (engine_) {
        engine_->Quit();
        engine_.reset();
        Log::SetFile("");
    }
    lock_.reset();
}
