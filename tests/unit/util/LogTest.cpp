#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Log.h"
#include "unit/util/TempDir.h"

// The in-memory log keeps only the newest lines, but a position taken before old lines were
// dropped still finds everything written after it.
TEST(LogTest, MemoryIsBoundedAndPositionsSurviveDroppedLines) {
    Log::ClearMemory();
    Log::SetStderr(false);
    Log::Error("first");
    const size_t mark = Log::MemorySize();
    for (int i = 0; i < 150000; ++i) Log::Info("line " + std::to_string(i));
    Log::Error("needle");

    EXPECT_EQ(Log::MemorySize(), 150002u);
    EXPECT_LE(Log::Memory().size(), 100000u);
    EXPECT_FALSE(Log::Contains("first", 0));  // dropped
    EXPECT_TRUE(Log::Contains("needle", mark));
    auto since = Log::MemorySince(Log::MemorySize() - 2);
    ASSERT_EQ(since.size(), 2u);
    EXPECT_EQ(since[0].text, "line 149999");
    EXPECT_EQ(since[1].text, "needle");
    EXPECT_TRUE(Log::MemorySince(Log::MemorySize()).empty());

    Log::SetStderr(true);
    Log::ClearMemory();
}

namespace {
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the stderr sink prints while `write` runs.
template <class F>
std::string Console(const TempDir& dir, F write) {
    const std::string path = dir / "stderr.txt";
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDERR_FILENO);
    close(fd);
    write();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    return ReadFile(path);
}
}  // namespace

// A progress marker is an error line everywhere but on the console, which shows it only when
// verbose; real warnings and errors always reach the console.
TEST(LogTest, ProgressMarkersReachTheConsoleOnlyWhenVerbose) {
    TempDir dir;
    Log::ClearMemory();
    Log::SetEnabled(true);
    Log::SetStderr(true);
    Log::SetFile(dir / "glyphie.log");
    auto writeAll = [] {
        Log::Progress("Video prepare");
        Log::Warning("a warning");
        Log::Error("a fault");
    };
    EXPECT_EQ(Console(dir, writeAll), "[warning] a warning\n[error] a fault\n");
    Log::SetVerbose(true);
    EXPECT_EQ(Console(dir, writeAll),
              "[error] Video prepare\n[warning] a warning\n[error] a fault\n");
    Log::SetVerbose(false);
    Log::SetFile("");

    EXPECT_EQ(ReadFile(dir / "glyphie.log"),
              "[error] Video prepare\n[warning] a warning\n[error] a fault\n"
              "[error] Video prepare\n[warning] a warning\n[error] a fault\n");
    const auto lines = Log::Memory();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_TRUE(lines[0].marker);
    EXPECT_FALSE(lines[2].marker);
    EXPECT_TRUE(Log::Contains("Video prepare"));
    Log::ClearMemory();
}
