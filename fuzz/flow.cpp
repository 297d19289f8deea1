// The flow file: the YAML text and the runner's reading of it, without running an app. The
// runner is given a content folder that does not exist, so the first step's launch is refused
// at once and each input costs a parse, the step-shape checks and the first step's reading.
// The values the steps read (scalars as text, numbers and booleans, maps and lists) are then
// read the same way from every node of the document.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/lib/AppOptions.h"
#include "platform/Log.h"
#include "testkit/FlowRunner.h"
#include "testkit/flow/FlowKnobs.h"

namespace fs = std::filesystem;

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

// Aliases can make a document a graph (even a cycle): the walk has a budget of visits.
void Walk(const YAML::Node& node, int& budget) {
    if (--budget < 0) return;
    node.Mark();
    try {
        switch (node.Type()) {
            case YAML::NodeType::Scalar:
                node.as<std::string>();
                node.as<double>(0.0);
                node.as<int>(0);
                node.as<bool>(false);
                break;
            case YAML::NodeType::Sequence:
                for (const auto& child : node) Walk(child, budget);
                break;
            case YAML::NodeType::Map:
                for (const auto& kv : node) {
                    kv.first.as<std::string>("");
                    Walk(kv.first, budget);
                    Walk(kv.second, budget);
                }
                break;
            default:
                break;
        }
    } catch (const YAML::Exception&) {
    }
}

std::string g_dataDir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetStderr(false);
    // The runner prints a line a step; libFuzzer reports on stderr.
    Require(std::freopen("/dev/null", "w", stdout) != nullptr);
    // scripts/fuzz names a scratch folder it removes afterwards; else memory when the system
    // has it (`launch: {fresh: true}` empties the data folder on every run).
    const char* scratch = std::getenv("GLYPHIE_FUZZ_TMP");
    const fs::path base = scratch && *scratch            ? fs::path(scratch)
                          : fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                         : fs::temp_directory_path();
    std::string tmpl = (base / "glyphie-fuzz-flow-XXXXXX").string();
    Require(mkdtemp(tmpl.data()) != nullptr);
    g_dataDir = tmpl;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(g_dataDir, ec);
    });
    FlowKnobs::RegisterAll();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    AppOptions options;
    options.content = g_dataDir + "/no-content-pack";
    options.dataDir = g_dataDir + "/data";
    {
        FlowRunner runner(options);
        // Any step fails here (no app can start) with the runner's message, never a crash.
        runner.RunText(text);
    }
    try {
        YAML::Node doc = YAML::Load(text);
        int budget = 4096;
        Walk(doc, budget);
    } catch (const YAML::Exception&) {
    }
    Log::ClearMemory();
    return 0;
}
