// The mediation SDK key reaches the SDK and nothing else: after a run with every service at
// work and every ad filled, neither the log (what was written to the file, and every line kept
// in memory, also those written while output was off) nor any file in the data folder (the
// analytics and attribution JSON lines, the store, the notification plan) holds it or a piece
// of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/lib/AppOptions.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "testkit/FlowRunner.h"
#include "testkit/flow/FlowKnobs.h"
#include "unit/util/TempDir.h"

namespace fs = std::filesystem;

namespace {

const std::string kSource = GLYPHIE_SOURCE_DIR;

std::string SettingsKey() {
    const auto text = Files::ReadAllBytes(kSource + "/assets/settings.json");
    if (!text) return "";
    return nlohmann::json::parse(*text).value("MediationSdkKey", "");
}

// Where `text` holds the key or any run of `piece` characters of it; "" when nowhere.
std::string FindKey(const std::string& text, const std::string& key, size_t piece) {
    for (size_t at = 0; at + piece <= key.size(); ++at) {
        const size_t found = text.find(key.substr(at, piece));
        if (found != std::string::npos)
            return "\"" + text.substr(found > 20 ? found - 20 : 0, piece + 40) + "\"";
    }
    return "";
}

TEST(SdkKeyLeak, NeitherTheLogNorTheDataFolderHoldsTheKey) {
    const std::string key = SettingsKey();
    ASSERT_GE(key.size(), 40u) << "assets/settings.json has no MediationSdkKey";
    constexpr size_t kPiece = 12;
    ASSERT_NE(FindKey("key=" + key.substr(30, kPiece) + "...", key, kPiece), "");

    TempDir dir;
    Log::SetStderr(false);
    const size_t logStart = Log::MemorySize();
    FlowKnobs::RegisterAll();
    AppOptions o;
    o.content = kSource + "/assets";
    o.dataDir = dir.Path();
    o.seed = 3;
    o.seedGiven = true;
    int rc = 0;
    {
        FlowRunner runner(o);
        rc = runner.RunFile(kSource + "/tests/security/services_tour.yaml");
    }
    Log::SetStderr(true);
    ASSERT_EQ(rc, 0) << "the services tour did not pass";

    // The run did report ads, so the files are there to be read.
    for (const char* name : {"glyphie.log", "analytics.jsonl", "attribution.jsonl", "prefs.json"})
        ASSERT_GT(fs::file_size(dir / name), 0u) << name;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const std::string text = Files::ReadAllBytes(entry.path().string()).value_or("");
        EXPECT_EQ(FindKey(text, key, kPiece), "") << entry.path().filename() << " holds the key";
    }
    EXPECT_GE(files, 4);
    std::string memory;
    for (const auto& line : Log::MemorySince(logStart)) memory += line.text + "\n";
    EXPECT_GT(memory.size(), 1000u);
    EXPECT_EQ(FindKey(memory, key, kPiece), "") << "a log line holds the key";
}

}  // namespace
