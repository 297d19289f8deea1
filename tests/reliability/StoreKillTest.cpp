// The store killed while it saves the user record, at random moments and (under strace) on
// entering each system call that changes the disk, the n-th time it is made: after every kill
// the record on disk is whole and is the last save that had returned or the one in flight, the
// other keys of the store are intact, and nothing is set aside or reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "framework/DataManager.h"
#include "platform/Files.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "tests/reliability/ChildProcess.h"
#include "tests/reliability/StoreScene.h"
#include "unit/util/TempDir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

long EnvNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// Names in the folder that are neither the store, its spare (which the store swaps with when it
// writes the file) nor its log: what a killed write left.
std::vector<std::string> Leftovers(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name != "prefs.json" && name != "prefs.json.spare" && name != "prefs.json.log")
            out.push_back(name);
    }
    return out;
}

struct Stored {
    bool present = false;
    DataSaveUser record;
};

// Loads the store as the app does and reads the user record; a failure says what is wrong.
// It loads a copy of the folder, as closing the store writes its log into the file: the next
// child starts on the folder exactly as the kill left it.
testing::AssertionResult LoadStore(const std::string& dir, Stored* out) {
    const std::string copy = dir + "-check";
    fs::remove_all(copy);
    fs::copy(dir, copy);
    struct Remove {
        std::string path;
        ~Remove() { fs::remove_all(path); }
    } removeCopy{copy};
    const size_t mark = Log::MemorySize();
    KeyValueStore store(copy + "/prefs.json");
    for (const auto& line : Log::MemorySince(mark))
        if (line.level == LogLevel::Error) return testing::AssertionFailure() << line.text;
    if (Files::Exists(copy + "/prefs.json.corrupt-1"))
        return testing::AssertionFailure() << "prefs.json was set aside";
    if (store.GetInt("first_app") != 1 || store.GetInt("rate") != 7)
        return testing::AssertionFailure() << "the other keys of the store are gone";
    if (store.HasKey("DataUser.corrupt"))
        return testing::AssertionFailure() << "the record was set aside as undecodable";
    out->present = store.HasKey("DataUser");
    if (!out->present) return testing::AssertionSuccess();
    std::string why;
    auto json = DataManager::DecodeStored(store.GetString("DataUser"), &why);
    if (!json) return testing::AssertionFailure() << "the stored record is " << why;
    try {
        from_json(*json, out->record);
    } catch (const std::exception& e) {
        return testing::AssertionFailure() << "the stored record does not load: " << e.what();
    }
    if (!StoreScene::Whole(out->record))
        return testing::AssertionFailure() << "the stored record is not whole: " << json->dump();
    return testing::AssertionSuccess();
}

}  // namespace

TEST(StoreKillTest, EveryKillLeavesTheLastOrTheInFlightSaveWhole) {
    const long runs = EnvNumber("GLYPHIE_KILL_RUNS", 300);
    const unsigned seed = static_cast<unsigned>(EnvNumber("GLYPHIE_KILL_SEED", 20261216));
    std::printf("kill test: %ld runs, seed %u (GLYPHIE_KILL_RUNS, GLYPHIE_KILL_SEED)\n", runs,
                seed);
    std::mt19937 rng(seed);
    Log::SetStderr(false);

    TempDir dir;
    {
        // Keys of other parts, written once: every flush rewrites them with the record.
        KeyValueStore seedStore(dir / "prefs.json");
        seedStore.SetInt("first_app", 1);
        seedStore.SetInt("rate", 7);
        ASSERT_TRUE(seedStore.Flush());
    }
    const std::string errFile =
        fs::temp_directory_path() / ("glyphie-store-child-" + std::to_string(::getpid()) + ".err");

    int last = -1;  // the record on disk after the previous run; -1: none saved yet
    long saves = 0, inFlight = 0, killedBeforeSaving = 0, leftoverFiles = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long run = 1; run <= runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run) + " of seed " + std::to_string(seed));
        ChildProcess child;
        ASSERT_TRUE(child.Start({GLYPHIE_STORE_CHILD, dir.Path()}, errFile));

        // A quarter of the kills come at a random moment from the start (in the load, the
        // fresh record's save or the first saves); the rest after a random number of saves,
        // a random few microseconds into the next one.
        std::string acks;
        auto lastAck = [&] {
            int n = last;
            for (size_t end = acks.find('\n'), from = 0; end != std::string::npos;
                 from = end + 1, end = acks.find('\n', from))
                n = std::stoi(acks.substr(from, end - from));
            return n;
        };
        if (rng() % 4 == 0) {
            const auto at =
                std::chrono::steady_clock::now() + std::chrono::microseconds(rng() % 40000);
            while (std::chrono::steady_clock::now() < at)
                if (!child.ReadSome(acks, 1ms)) break;
        } else {
            const long wanted = 1 + static_cast<long>(rng() % 12);
            const auto deadline = std::chrono::steady_clock::now() + 30s;
            for (;;) {
                const long count = static_cast<long>(std::count(acks.begin(), acks.end(), '\n'));
                if (count >= wanted) break;
                ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the child stopped saving";
                if (!child.ReadSome(acks, 100ms)) break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 1500));
        }
        child.Kill();
        const int status = child.Wait(30s);
        while (child.ReadSome(acks, 0ms)) {
        }
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
            const auto err = Files::ReadAllBytes(errFile);
            FAIL() << "the child ended by itself (status " << status << "): " << err.value_or("");
        }

        const int acked = lastAck();
        saves += acked - std::max(last, 0);
        leftoverFiles += static_cast<long>(Leftovers(dir.Path()).size());
        Stored stored;
        ASSERT_TRUE(LoadStore(dir.Path(), &stored));
        if (!stored.present) {
            // Only before the very first save can there be no record at all.
            ASSERT_EQ(acked, -1) << "the record is gone after save " << acked;
            ++killedBeforeSaving;
            continue;
        }
        // Save 0, the fresh record, is made at start-up without an acknowledgement.
        const int medal = stored.record.medal;
        const int returned = std::max(acked, 0);
        ASSERT_TRUE(medal == returned || medal == returned + 1)
            << "the store holds save " << medal << ", the last save that returned was " << acked;
        if (medal == returned + 1) ++inFlight;
        if (acked == last) ++killedBeforeSaving;
        // What the kill left beside the store is cleared by the next load.
        EXPECT_EQ(Leftovers(dir.Path()), std::vector<std::string>{});
        last = medal;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::remove(errFile.c_str());
    std::printf(
        "kill test: %ld kills survived in %.1f s; %ld saves; %ld kills before a save returned; "
        "%ld with the save in flight already on disk; %ld files left by killed writes, "
        "cleared at the next load\n",
        runs, seconds, saves, killedBeforeSaving, inFlight, leftoverFiles);
    RecordProperty("kills", static_cast<int>(runs));
    RecordProperty("saves", static_cast<int>(saves));
    // The kills must land among saves, not only before them.
    EXPECT_GT(saves, runs);
}

namespace {

// The last number the child acknowledged in `acks` (lines), or `last` when none.
int LastAck(const std::string& acks, int last) {
    for (size_t end = acks.find('\n'), from = 0; end != std::string::npos;
         from = end + 1, end = acks.find('\n', from))
        last = std::stoi(acks.substr(from, end - from));
    return last;
}

}  // namespace

// Every step of a save killed in turn: the child runs under strace, which kills it on entering
// the n-th call of one system call, for each call by which a save changes the disk (the log's
// synced writes; the spare's write, size and data sync; the exchange; the syncs of the log and
// the folder; the acknowledgement written after a save returned), with n going far enough for
// the log to fill and be written into the file. Each call starts on a fresh folder, so the
// first kills land in making the file and the log.
TEST(StoreKillTest, AKillOnEnteringEachStepLeavesTheLastOrTheInFlightSaveWhole) {
    if (std::string(GLYPHIE_STRACE).empty()) GTEST_SKIP() << "strace is not installed";
    Log::SetStderr(false);
    struct Step {
        const char* call;
        int upTo;  // kills at its 1st, 2nd, ... up to this many calls
    };
    // A log of 64 pages takes 64 saves; the first save of a fresh folder writes the file.
    const Step steps[] = {{"pwritev2", 70}, {"pwrite64", 4}, {"ftruncate", 3}, {"fdatasync", 3},
                          {"renameat2", 3}, {"fsync", 5},    {"write", 4}};
    const std::string errFile =
        fs::temp_directory_path() / ("glyphie-store-child-" + std::to_string(::getpid()) + ".err");
    long kills = 0, saves = 0, inFlight = 0;
    for (const Step& step : steps) {
        TempDir dir;
        {
            KeyValueStore seedStore(dir / "prefs.json");
            seedStore.SetInt("first_app", 1);
            seedStore.SetInt("rate", 7);
            ASSERT_TRUE(seedStore.Flush());
        }
        int last = -1;
        for (int n = 1; n <= step.upTo; ++n) {
            SCOPED_TRACE(std::string("killed on entering call ") + std::to_string(n) + " of " +
                         step.call);
            ChildProcess child;
            const std::string inject =
                std::string("inject=") + step.call + ":signal=SIGKILL:when=" + std::to_string(n);
            ASSERT_TRUE(child.Start(
                {GLYPHIE_STRACE, "-f", "-qq", "-o", "/dev/null", "-e",
                 "trace=" + std::string(step.call), "-e", inject, GLYPHIE_STORE_CHILD, dir.Path()},
                errFile));
            std::string acks;
            const auto deadline = std::chrono::steady_clock::now() + 60s;
            while (child.ReadSome(acks, 100ms))
                ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the child was not killed";
            const int status = child.Wait(30s);
            // strace ends as its child did.
            if (!(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL) &&
                !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
                const auto err = Files::ReadAllBytes(errFile);
                FAIL() << "the child ended by itself (status " << status
                       << "): " << err.value_or("");
            }
            ++kills;
            const int acked = LastAck(acks, last);
            saves += acked - std::max(last, 0);
            Stored stored;
            ASSERT_TRUE(LoadStore(dir.Path(), &stored));
            if (!stored.present) {
                ASSERT_EQ(acked, -1) << "the record is gone after save " << acked;
                continue;
            }
            // Save 0, the fresh record, is made at start-up without an acknowledgement: killed
            // before the first one, the child may have got as far as save 1.
            const int medal = stored.record.medal;
            const int returned = std::max(acked, 0);
            ASSERT_TRUE(medal == returned || medal == returned + 1)
                << "the store holds save " << medal << ", the last save that returned was "
                << acked;
            if (medal == returned + 1) ++inFlight;
            last = medal;
        }
    }
    std::remove(errFile.c_str());
    std::printf(
        "kill test under strace: %ld kills, %ld saves, %ld with the save in flight on disk\n",
        kills, saves, inFlight);
    EXPECT_GT(saves, kills);
}
