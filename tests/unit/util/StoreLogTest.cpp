#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Files.h"
#include "platform/StoreLog.h"
#include "unit/util/TempDir.h"

namespace {

class StoreLogTest : public ::testing::Test {
  protected:
    std::string LogPath() const { return tmp / "prefs.json.log"; }
    std::string Bytes() const { return Files::ReadAllBytes(LogPath()).value_or(""); }
    void Overwrite(size_t at, const std::string& bytes) const {
        std::string file = Bytes();
        ASSERT_LE(at + bytes.size(), file.size());
        file.replace(at, bytes.size(), bytes);
        ASSERT_TRUE(Files::WriteAllBytes(LogPath(), file));
    }
    std::optional<std::string> Replay(const std::string& base) const {
        StoreLog log(LogPath());
        return log.Replay(base);
    }
    // A log over `base` holding `texts`, one record each.
    void Write(const std::string& base, std::initializer_list<std::string> texts) const {
        StoreLog log(LogPath());
        log.Replay(base);
        std::string error;
        for (const auto& t : texts)
            ASSERT_EQ(log.Append(t, &error), StoreLog::Result::Written) << error;
    }

    TempDir tmp;
};

TEST_F(StoreLogTest, ARunIsReadOverItsOwnBaseOnly) {
    EXPECT_EQ(Replay("{}"), std::nullopt);  // no file
    Write("{\"a\":1}", {"{\"a\":2}", "{\"a\":3}", "{\"a\":4}"});
    EXPECT_EQ(std::filesystem::file_size(LogPath()), StoreLog::kDefaultSize);
    EXPECT_EQ(Replay("{\"a\":1}"), "{\"a\":4}");
    // The file was written by someone else (or the log's text went into it): nothing to read.
    EXPECT_EQ(Replay("{\"a\":4}"), std::nullopt);
    EXPECT_EQ(Replay("{\"a\":9}"), std::nullopt);

    // Records follow the run: a store that read the log writes on after its last record.
    Write("{\"a\":1}", {"{\"a\":5}"});
    EXPECT_EQ(Replay("{\"a\":1}"), "{\"a\":5}");
}

// Power cut during the last record's write: whatever part of it reached the disk, the run ends
// before it; and bytes after the run are never read as part of it.
TEST_F(StoreLogTest, ATornOrDamagedLastRecordEndsTheRunBeforeIt) {
    const size_t page = StoreLog::kPage;
    struct Damage {
        const char* what;
        size_t at;
        std::string bytes;
    };
    const Damage damages[] = {
        {"never written", 2 * page, std::string(page, '\0')},
        {"first half only", 2 * page + page / 2, std::string(page / 2, '\0')},
        {"header only", 2 * page + 32, std::string(page - 32, '\0')},
        {"a byte of the text", 2 * page + 40, "X"},
        {"a byte of the number", 2 * page + 8, "\x7f"},
        {"a byte of the length", 2 * page + 4, "\x01"},
        {"garbage", 2 * page, std::string(page, '\xa5')},
    };
    // The third record fills most of its page, so every damage falls within it.
    const std::string three(page - 100, '3');
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        std::filesystem::remove(LogPath());
        Write("base", {"one", "two", three});
        Overwrite(d.at, d.bytes);
        EXPECT_EQ(Replay("base"), "two");
        // The next record goes where the damaged one was.
        Write("base", {"four"});
        EXPECT_EQ(Replay("base"), "four");
    }
    // Garbage after a whole run.
    std::filesystem::remove(LogPath());
    Write("base", {"one", "two"});
    Overwrite(2 * page, std::string(3 * page, '\x5a'));
    EXPECT_EQ(Replay("base"), "two");
}

// A new run over the same base text (the file written again with the text it had) overwrites
// the first pages only; the earlier run's records further on are numbered lower and never
// continue the new one. A mark says the run holds nothing newer than its base.
TEST_F(StoreLogTest, RecordsOfAnEarlierRunAndMarksAreNotRead) {
    {
        StoreLog log(LogPath());
        log.Replay("base");
        std::string error;
        for (const char* t : {"a1", "a2", "a3", "a4", "a5"})
            ASSERT_EQ(log.Append(t, &error), StoreLog::Result::Written);
        log.Restart("base");
        ASSERT_EQ(log.Append("b1", &error), StoreLog::Result::Written);
    }
    EXPECT_EQ(Replay("base"), "b1");
    {
        StoreLog log(LogPath());
        log.Replay("base");
        std::string error;
        ASSERT_TRUE(log.Mark(&error)) << error;
        EXPECT_FALSE(log.HoldsRecords());
    }
    EXPECT_EQ(Replay("base"), std::nullopt);
    // A record after the mark continues its run.
    Write("base", {"c1"});
    EXPECT_EQ(Replay("base"), "c1");
}

TEST_F(StoreLogTest, AFullLogTakesNothingAndAFileNotOfOursIsMadeAgain) {
    StoreLog log(LogPath(), 2 * StoreLog::kPage);
    log.Replay("base");
    std::string error;
    EXPECT_EQ(log.Append(std::string(2 * StoreLog::kPage, 'x'), &error), StoreLog::Result::Full);
    ASSERT_EQ(log.Append("one", &error), StoreLog::Result::Written);
    ASSERT_EQ(log.Append("two", &error), StoreLog::Result::Written);
    EXPECT_EQ(log.Append("three", &error), StoreLog::Result::Full);
    EXPECT_EQ(Replay("base"), "two");

    // Not one of ours (a size no log has): read as empty, then made again at write.
    ASSERT_TRUE(Files::WriteAllBytes(LogPath(), "{\"not\": \"a log\"}"));
    StoreLog again(LogPath());
    EXPECT_EQ(again.Replay("base"), std::nullopt);
    ASSERT_EQ(again.Append("one", &error), StoreLog::Result::Written) << error;
    EXPECT_EQ(std::filesystem::file_size(LogPath()), StoreLog::kDefaultSize);
    EXPECT_EQ(Replay("base"), "one");
}

}  // namespace
