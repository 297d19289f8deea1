// Two copies of the app on one data folder: the second stops at once with one line naming the
// folder and touches nothing there; once the first is gone, even killed, the folder is free.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "platform/FolderLock.h"
#include "tests/reliability/ChildProcess.h"
#include "unit/util/TempDir.h"

using namespace std::chrono_literals;

namespace {

std::vector<std::string> AppArgs(const std::string& dataDir, int frames) {
    return {GLYPHIE_APP,  "--headless", "--frames",  std::to_string(frames),
            "--seed",     "1",          "--now",     "2026-12-16T13:00:00",
            "--data-dir", dataDir,      "--content", std::string(GLYPHIE_SOURCE_DIR) + "/assets"};
}

// Whether some process holds the folder: our own attempt to take it fails.
bool Held(const std::string& dataDir) {
    return FolderLock::Acquire(dataDir, nullptr) == nullptr;
}

}  // namespace

TEST(DataFolderLockTest, ASecondAppOnAHeldFolderExitsWithOneLineNamingIt) {
    TempDir tmp;
    const std::string data = tmp / "data";
    ChildProcess first;
    ASSERT_TRUE(first.Start(AppArgs(data, 100000000), tmp / "first.err", tmp / "first.out"));
    // The log file is opened once the folder is held; trying the lock any earlier could take
    // it from under the first.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!Files::Exists(data + "/glyphie.log") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(Held(data)) << Files::ReadAllBytes(tmp / "first.err").value_or("");

    ChildProcess second;
    ASSERT_TRUE(second.Start(AppArgs(data, 30), tmp / "second.err", tmp / "second.out"));
    const int status = second.Wait(60s);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(Files::ReadAllBytes(tmp / "second.err"),
              "glyphie: the data folder " + data +
                  " is in use by another copy of the app that is still running\n");
    EXPECT_EQ(Files::ReadAllBytes(tmp / "second.out"), "");

    // The kernel lets go of a killed holder's lock; the next start runs to its end.
    first.Kill();
    first.Wait(60s);
    ChildProcess third;
    ASSERT_TRUE(third.Start(AppArgs(data, 30), tmp / "third.err", tmp / "third.out"));
    const int thirdStatus = third.Wait(120s);
    ASSERT_TRUE(WIFEXITED(thirdStatus)) << thirdStatus;
    EXPECT_EQ(WEXITSTATUS(thirdStatus), 0) << Files::ReadAllBytes(tmp / "third.err").value_or("");
    EXPECT_FALSE(Held(data));
}
