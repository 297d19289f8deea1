// A write killed half-way leaves its temporary file beside the target; the next write of that
// clip removes it, but never the temporary file of a write that may still be going on.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "unit/util/TempDir.h"

namespace {

// A process that has ended, so its id names no running process.
pid_t EndedProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

TEST(LeftoverFiles, AWriteKilledHalfWayIsClearedAwayByTheNextOne) {
    TempDir dir;
    const std::string clip = dir / "letter_f.mp4";
    const std::string body(64 * 1024, 'v');
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit core{0, 0};
        setrlimit(RLIMIT_CORE, &core);
        rlimit size{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &size);
        std::signal(SIGXFSZ, SIG_DFL);  // killed at the 4097th byte
        Files::WriteAllBytes(clip, body);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const auto torn = dir.Entries();
    ASSERT_EQ(torn.size(), 1u);
    EXPECT_EQ(torn[0].rfind("letter_f.mp4.tmp-" + std::to_string(child) + "-", 0), 0u);

    // Side files that must stay: this process's own, a running process's, other names.
    const std::vector<std::string> kept = {
        "letter_f.mp4.tmp-" + std::to_string(getpid()) + "-999999",
        "letter_f.mp4.tmp-1-3",  // process 1 always runs
        "letter_f.mp4.tmp-x-1",
        "letter_f.mp4.bak",
        "letter_g.mp4.tmp-" + std::to_string(EndedProcess()) + "-1",
    };
    for (const auto& name : kept) ASSERT_TRUE(Files::WriteAllBytes(dir / name, "x"));
    const std::string ended = "letter_f.mp4.tmp-" + std::to_string(EndedProcess()) + "-2";
    ASSERT_TRUE(Files::WriteAllBytes(dir / ended, "y"));

    Files::RemoveLeftovers(clip);
    ASSERT_TRUE(Files::WriteAllBytes(clip, body));
    std::vector<std::string> want = kept;
    want.push_back("letter_f.mp4");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(dir.Entries(), want);
    EXPECT_EQ(Files::ReadAllBytes(clip), body);
}

}  // namespace
