/*
 * Finds and loads the media library once and hands out its codecs. Codecs runs Open under
 * call_once, which leaves either gCodecs set or the reason in gWhy; both stay fixed from then on,
 * so later callers read them without a lock.
 */
#include "platform/MediaModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/Log.h"
#include "platform/MediaCodecs.h"

namespace {

std::once_flag gOnce;
IMediaCodecs* gCodecs = nullptr;
std::string gWhy;
// Atomic because Loaded reads it without passing through call_once, perhaps while another thread
// is still in Open.
std::atomic<bool> gLoaded{false};

void Warn(const std::string& line) {
    Log::Warning(line);
}

// Beside the executable (installed, and the app in its build folder), then where the build
// put it (tests and benchmarks run from sub-folders of the build).
std::vector<std::string> Candidates() {
    std::vector<std::string> out;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) out.push_back((exe.parent_path() / kMediaModuleFile).string());
#ifdef GLYPHIE_MEDIA_MODULE_DIR
    out.push_back(std::string(GLYPHIE_MEDIA_MODULE_DIR) + "/" + kMediaModuleFile);
#endif
    return out;
}

void Open() {
    std::string tried;
    for (const std::string& path : Candidates()) {
        std::error_code ec;
        // Only a file that is not found leads on to the next candidate; one that exists but fails
        // to load ends the search, and its own error becomes the reason.
        if (!std::filesystem::exists(path, ec)) {
            tried += (tried.empty() ? "" : ", ") + path;
            continue;
        }
        // Never closed: decoders and FFmpeg's own state live until the process ends.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            // dlerror may return null, which std::string must not be given.
            gWhy = "the media module cannot be loaded: " + std::string(why ? why : path);
            return;
        }
        auto entry = reinterpret_cast<MediaModuleEntry>(::dlsym(handle, kMediaModuleEntry));
        if (!entry) {
            gWhy = "the media module " + path + " has no " + kMediaModuleEntry;
            return;
        }
        gCodecs = entry(&Warn);
        gLoaded = gCodecs != nullptr;
        if (!gCodecs) gWhy = "the media module " + path + " gave no codecs";
        return;
    }
    gWhy = "the media module is missing (looked for " + tried + ")";
}

}  // namespace

IMediaCodecs* MediaModule::Codecs(std::string* error) {
    std::call_once(gOnce, [] {
        Open();
        if (!gCodecs) Log::Error("MediaModule: " + gWhy);
    });
    // The log gets the reason once, but each failing call that passes error gets it.
    if (!gCodecs && error) *error = gWhy;
    return gCodecs;
}

bool MediaModule::Loaded() {
    return gLoaded;
}
