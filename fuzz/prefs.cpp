// prefs.json as the key-value store loads it at every start. A damaged file must be set aside
// whole (its bytes kept beside it) and the store must start empty; a file that loads must
// survive a flush and a reload unchanged (same keys, in order, with the same values).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Files.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

// Where scripts/fuzz wants scratch files (a folder it removes afterwards: libFuzzer does not
// always run destructors at its end), else memory when the system has it.
std::string ScratchBase() {
    if (const char* dir = std::getenv("GLYPHIE_FUZZ_TMP"); dir && *dir) return dir;
    return fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string();
}

// A private folder (the store syncs on every flush, so memory is best), removed at exit.
struct Folder {
    Folder() {
        std::string base = ScratchBase();
        std::string tmpl = base + "/glyphie-fuzz-prefs-XXXXXX";
        Require(mkdtemp(tmpl.data()) != nullptr);
        path = tmpl;
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

void Empty(const std::string& folder) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) fs::remove_all(e.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Folder tmp;
    const std::string& folder = tmp.path;
    const std::string path = folder + "/prefs.json";
    const std::string aside = path + ".corrupt-1";
    Empty(folder);
    const std::string input(reinterpret_cast<const char*>(data), size);
    Require(Files::WriteAllBytes(path, input));

    KeyValueStore store(path);
    if (!Files::Exists(path)) {
        // Set aside: nothing lost, nothing kept.
        Require(Files::ReadAllBytes(aside) == input);
        Require(store.Keys().empty());
    } else {
        Require(!Files::Exists(aside));
        // A real change, so the flush writes the file in the store's own form.
        store.SetString("fuzz.mark", "x");
        store.DeleteKey("fuzz.mark");
        store.SetInt("fuzz.mark", 1);
        Require(store.Flush());
        KeyValueStore again(path);
        Require(!Files::Exists(aside));
        Require(again.Keys() == store.Keys());
        for (const auto& k : store.Keys()) {
            Require(again.GetString(k, "\x01") == store.GetString(k, "\x01"));
            Require(again.GetInt(k, -7) == store.GetInt(k, -7));
        }
    }
    Log::ClearMemory();
    return 0;
}
