// Faults the fuzzers and the kill test found in the store and settings readers, each pinned.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/Files.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "unit/util/TempDir.h"

namespace {
// The pid of a process that has ended (and been reaped).
pid_t GonePid() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}
}  // namespace

// nlohmann reports a number beyond double's range as out_of_range, not as a parse error: it
// escaped both readers and aborted the app at every start.
TEST(ParserRegressionTest, NumbersBeyondDoubleAreDamageNotACrash) {
    TempDir dir;
    for (const char* text : {R"({"rate":1e999})", R"({"a":[-1e999]})", "1e400"}) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(Settings::Parse(text, "settings.json", &error));
        EXPECT_NE(error.find("settings.json: settings file is not valid JSON"), std::string::npos)
            << error;

        const std::string path = dir / "prefs.json";
        ASSERT_TRUE(Files::WriteAllBytes(path, std::string(text)));
        Log::SetStderr(false);
        KeyValueStore store(path);
        Log::SetStderr(true);
        EXPECT_TRUE(store.Keys().empty());
        EXPECT_EQ(Files::ReadAllBytes(path + ".corrupt-1"), text);
        std::remove((path + ".corrupt-1").c_str());
    }
}

// A flush killed before its rename left "prefs.json.tmp-<pid>-<n>" behind for good; the kill
// test piled up one for about every fourth kill.
TEST(ParserRegressionTest, TemporaryFilesOfKilledFlushesAreRemovedAtLoad) {
    TempDir dir;
    const std::string path = dir / "prefs.json";
    ASSERT_TRUE(Files::WriteAllBytes(path, std::string(R"({"rate":3})")));
    const std::string gone = "prefs.json.tmp-" + std::to_string(GonePid()) + "-4";
    const std::string mine = "prefs.json.tmp-" + std::to_string(::getpid()) + "-1";
    // A live writer's file, another file's temporary and look-alikes stay.
    const std::string live = "prefs.json.tmp-" + std::to_string(::getppid()) + "-2";
    const std::vector<std::string> kept = {live, "clip.mp4.tmp-" + std::to_string(GonePid()) + "-1",
                                           "prefs.json.tmp-x-1", "prefs.json.tmp-"};
    for (const auto& name : kept) ASSERT_TRUE(Files::WriteAllBytes(dir / name, std::string("{")));
    ASSERT_TRUE(Files::WriteAllBytes(dir / gone, std::string("{\"ra")));
    ASSERT_TRUE(Files::WriteAllBytes(dir / mine, std::string("{")));

    Log::SetStderr(false);
    const size_t mark = Log::MemorySize();
    KeyValueStore store(path);
    Log::SetStderr(true);
    EXPECT_EQ(store.GetInt("rate"), 3);
    EXPECT_FALSE(Files::Exists(dir / gone));
    EXPECT_FALSE(Files::Exists(dir / mine));
    for (const auto& name : kept) EXPECT_TRUE(Files::Exists(dir / name)) << name;
    EXPECT_TRUE(Log::Contains(gone, mark));
}
