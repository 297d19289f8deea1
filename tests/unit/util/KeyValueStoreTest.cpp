#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/StoreLog.h"
#include "unit/util/FileSizeLimit.h"
#include "unit/util/TempDir.h"

namespace {

using Json = nlohmann::ordered_json;

class KeyValueStoreTest : public ::testing::Test {
  protected:
    std::string PrefsPath() const { return tmp / "prefs.json"; }
    std::string FileText() const { return Files::ReadAllBytes(PrefsPath()).value_or("<missing>"); }
    void WriteFile(const std::string& text) const {
        ASSERT_TRUE(Files::WriteAllBytes(PrefsPath(), text));
    }

    TempDir tmp;
};

TEST_F(KeyValueStoreTest, RoundTripKeepsValuesTypesAndInsertionOrder) {
    {
        KeyValueStore store(PrefsPath());
        EXPECT_TRUE(store.Keys().empty());
        store.SetInt("zeta", 3);
        store.SetString("alpha", "Ünïcode \"quoted\"\n");
        store.SetInt("min", INT_MIN);
        store.SetInt("max", INT_MAX);
        store.SetString("empty", "");
        store.SetInt("zeta", -7);  // overwriting keeps the original position
        ASSERT_TRUE(store.Flush());
    }
    const auto doc = Json::parse(FileText());
    EXPECT_EQ(doc, Json::parse(R"({"zeta":-7,"alpha":"Ünïcode \"quoted\"\n","min":-2147483648,)"
                               R"("max":2147483647,"empty":""})"));

    KeyValueStore store(PrefsPath());
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"zeta", "alpha", "min", "max", "empty"}));
    EXPECT_EQ(store.GetInt("zeta"), -7);
    EXPECT_EQ(store.GetString("alpha"), "Ünïcode \"quoted\"\n");
    EXPECT_EQ(store.GetInt("min"), INT_MIN);
    EXPECT_EQ(store.GetInt("max"), INT_MAX);
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_EQ(store.GetString("empty", "dflt"), "");

    store.DeleteKey("alpha");
    store.SetInt("new", 1);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(KeyValueStore(PrefsPath()).Keys(),
              (std::vector<std::string>{"zeta", "min", "max", "empty", "new"}));
    store.DeleteAll();
    ASSERT_TRUE(store.Flush());
    EXPECT_TRUE(KeyValueStore(PrefsPath()).Keys().empty());
}

TEST_F(KeyValueStoreTest, GettersOfTheOtherTypeOrMissingKeyReturnTheDefault) {
    KeyValueStore store(PrefsPath());
    store.SetInt("n", 5);
    store.SetString("s", "12");
    EXPECT_EQ(store.GetString("n", "d"), "d");
    EXPECT_EQ(store.GetInt("s", -1), -1);
    EXPECT_EQ(store.GetInt("missing", 9), 9);
    EXPECT_EQ(store.GetString("missing"), "");
    EXPECT_FALSE(store.HasKey("missing"));

    store.SetString("n", "now text");  // a key can change type
    EXPECT_EQ(store.GetInt("n", -2), -2);
    EXPECT_EQ(store.GetString("n"), "now text");
}

TEST_F(KeyValueStoreTest, ReloadDropsUnflushedChanges) {
    KeyValueStore store(PrefsPath());
    store.SetInt("kept", 1);
    ASSERT_TRUE(store.Flush());
    store.SetInt("kept", 2);
    store.SetInt("lost", 3);
    store.Reload();
    EXPECT_EQ(store.GetInt("kept"), 1);
    EXPECT_FALSE(store.HasKey("lost"));
    EXPECT_FALSE(store.Dirty());
}

TEST_F(KeyValueStoreTest, FlushWritesOnlyAfterARealChange) {
    KeyValueStore store(PrefsPath());
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(Files::Exists(PrefsPath()));  // nothing changed: no file at all

    store.SetInt("a", 1);
    store.SetString("b", "x");
    ASSERT_TRUE(store.Flush());
    // Replace the file behind the store's back: an unchanged store must not overwrite it.
    const std::string marker = R"({"outside":1})";
    WriteFile(marker);
    store.SetInt("a", 1);
    store.SetString("b", "x");
    store.DeleteKey("never-set");
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(FileText(), marker);

    store.SetInt("a", 2);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(Json::parse(FileText()), Json::parse(R"({"a":2,"b":"x"})"));
}

// The file is written through its spare, swapped in by one exchange, so the spare then holds the
// previous text; whatever a killed write left in the spare (here longer than the new text) never
// reaches the store. Flushes after the first go into the log, whose text closing the store writes
// into the file.
TEST_F(KeyValueStoreTest, TheFileIsSwappedWithItsSpare) {
    const std::string spare = PrefsPath() + ".spare";
    auto store = std::make_unique<KeyValueStore>(PrefsPath());
    store->SetInt("medal", 1);
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{"prefs.json"});
    const std::string first = FileText();

    store->SetInt("medal", 2);
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(FileText(), first);
    store.reset();
    EXPECT_EQ(Json::parse(FileText()), Json::parse(R"({"medal":2})"));
    EXPECT_EQ(Files::ReadAllBytes(spare), first);

    ASSERT_TRUE(Files::WriteAllBytes(spare, std::string(5000, '{')));
    store = std::make_unique<KeyValueStore>(PrefsPath());
    store->SetString("name", "Ada");
    ASSERT_TRUE(store->Flush());
    store.reset();
    EXPECT_EQ(Json::parse(FileText()), Json::parse(R"({"medal":2,"name":"Ada"})"));
    KeyValueStore again(PrefsPath());
    EXPECT_EQ(again.GetInt("medal"), 2);
    EXPECT_EQ(again.GetString("name"), "Ada");
    EXPECT_FALSE(Files::Exists(PrefsPath() + ".corrupt-1"));

    // A spare that cannot be written (here a folder in its place): a new file is written.
    std::filesystem::remove(spare);
    std::filesystem::create_directory(spare);
    store = std::make_unique<KeyValueStore>(PrefsPath());
    store->SetInt("medal", 3);
    ASSERT_TRUE(store->Flush());
    store.reset();
    EXPECT_EQ(Json::parse(FileText())["medal"], 3);
}

// What a crash leaves is the folder as it is: copied, it loads as the store stood.
class KeyValueStoreCrashTest : public KeyValueStoreTest {
  protected:
    void Crash() {
        std::filesystem::remove_all(crashed.Path());
        std::filesystem::create_directory(crashed.Path());
        for (const auto& e : std::filesystem::directory_iterator(tmp.Path()))
            if (e.is_regular_file())
                std::filesystem::copy(e.path(), crashed / e.path().filename().string());
    }
    std::unique_ptr<KeyValueStore> LoadCrashed() {
        Crash();
        return std::make_unique<KeyValueStore>(crashed / "prefs.json");
    }
    TempDir crashed;
};

// Every flush that returned survives a crash, while the log fills and its text is written into
// the file again and again; the file is rewritten only when the log is full.
TEST_F(KeyValueStoreCrashTest, EveryFlushSurvivesACrashAsTheLogFillsAndIsWrittenOut) {
    KeyValueStore store(PrefsPath());
    store.SetInt("first_app", 1);
    int rewrites = 0;
    std::string fileBefore;
    for (int i = 1; i <= 150; ++i) {
        SCOPED_TRACE("flush " + std::to_string(i));
        store.SetInt("medal", i);
        ASSERT_TRUE(store.Flush());
        auto after = LoadCrashed();
        ASSERT_EQ(after->GetInt("medal"), i);
        ASSERT_EQ(after->GetInt("first_app"), 1);
        if (FileText() != fileBefore) ++rewrites;
        fileBefore = FileText();
    }
    EXPECT_GE(rewrites, 3);  // the first flush, then each time the log was full
    EXPECT_LE(rewrites, 150 / 20);
    EXPECT_EQ(tmp.Entries(),
              (std::vector<std::string>{"prefs.json", "prefs.json.log", "prefs.json.spare"}));
}

// The file written after a crash by something that knows no log (an older version of the app):
// its file stands, the log's run is not over it.
TEST_F(KeyValueStoreCrashTest, AFileWrittenByAnotherAfterACrashIsNotOverlaid) {
    KeyValueStore store(PrefsPath());
    store.SetInt("medal", 1);
    ASSERT_TRUE(store.Flush());
    store.SetInt("medal", 2);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(LoadCrashed()->GetInt("medal"), 2);
    Crash();
    ASSERT_TRUE(Files::WriteAllBytes(crashed / "prefs.json", R"({"medal":7})"));
    EXPECT_EQ(KeyValueStore(crashed / "prefs.json").GetInt("medal"), 7);
}

// A full log whose text cannot be written into the file (the disk full): the flush fails and
// says so, the last flush that returned is what a crash leaves, and a later flush succeeds.
TEST_F(KeyValueStoreCrashTest, AFullLogThatCannotBeWrittenOutFailsTheFlush) {
    KeyValueStore store(PrefsPath());
    store.SetString("big", std::string(5000, 'b'));  // two pages a record
    ASSERT_TRUE(store.Flush());                      // the file
    const int fit = static_cast<int>(StoreLog::kDefaultSize / (2 * StoreLog::kPage));
    for (int i = 1; i <= fit; ++i) {
        store.SetInt("medal", i);
        ASSERT_TRUE(store.Flush());
    }
    const std::string file = FileText();
    store.SetInt("medal", fit + 1);
    const size_t mark = Log::MemorySize();
    {
        FileSizeLimit full(4096);
        EXPECT_FALSE(store.Flush());
    }
    EXPECT_TRUE(Log::Contains("KeyValueStore: flush failed", mark));
    EXPECT_TRUE(Log::Contains(std::strerror(EFBIG), mark));
    EXPECT_TRUE(store.Dirty());
    EXPECT_EQ(FileText(), file);
    EXPECT_EQ(LoadCrashed()->GetInt("medal"), fit);

    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(LoadCrashed()->GetInt("medal"), fit + 1);
    EXPECT_NE(FileText(), file);
}

// A log that cannot be made (here files are capped below its size): flushes write the file
// instead, said once.
TEST_F(KeyValueStoreCrashTest, WithoutALogFlushesWriteTheFile) {
    FileSizeLimit cap(StoreLog::kDefaultSize / 2);
    KeyValueStore store(PrefsPath());
    const size_t mark = Log::MemorySize();
    for (int i = 1; i <= 3; ++i) {
        store.SetInt("medal", i);
        ASSERT_TRUE(store.Flush());
        EXPECT_EQ(Json::parse(FileText())["medal"], i);
        EXPECT_EQ(LoadCrashed()->GetInt("medal"), i);
    }
    std::vector<std::string> lines;
    for (const auto& line : Log::MemorySince(mark)) lines.push_back(line.text);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("prefs.json.log"), std::string::npos);
    EXPECT_NE(lines[0].find("writing " + PrefsPath() + " instead"), std::string::npos);
    EXPECT_EQ(tmp.Entries(), (std::vector<std::string>{"prefs.json", "prefs.json.spare"}));
}

// Fails a flush at two stages. Permissions do not stop root, so the read-only-folder case only
// runs for other users; the file-size cap cuts the write short for everyone.
TEST_F(KeyValueStoreTest, FailedFlushKeepsOldFileAndRetriesLater) {
    for (bool readOnlyFolder : {false, true}) {
        SCOPED_TRACE(readOnlyFolder ? "read-only folder" : "write cut short");
        if (readOnlyFolder && geteuid() == 0) continue;
        TempDir dir;
        const std::string path = dir / "prefs.json";
        KeyValueStore store(path);
        store.SetInt("old", 1);
        ASSERT_TRUE(store.Flush());
        const std::string oldText = *Files::ReadAllBytes(path);

        store.SetString("big", std::string(20000, 'b'));
        const size_t logMark = Log::MemorySize();
        bool ok;
        if (readOnlyFolder) {
            chmod(dir.Path().c_str(), 0555);
            ok = store.Flush();
            chmod(dir.Path().c_str(), 0755);
        } else {
            FileSizeLimit limit(4096);
            ok = store.Flush();
        }
        EXPECT_FALSE(ok);
        EXPECT_TRUE(Log::Contains("KeyValueStore: flush failed", logMark));
        EXPECT_TRUE(
            Log::Contains(readOnlyFolder ? std::strerror(EACCES) : std::strerror(EFBIG), logMark));
        EXPECT_EQ(*Files::ReadAllBytes(path), oldText);
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"prefs.json"});
        EXPECT_TRUE(store.Dirty());

        ASSERT_TRUE(store.Flush());  // the pending change is written once writing works again
        EXPECT_EQ(KeyValueStore(path).GetString("big").size(), 20000u);
    }
}

TEST_F(KeyValueStoreTest, DamagedFileIsSetAsideAndStoreStartsEmpty) {
    const std::vector<std::string> damaged = {
        "{\"a\":1", "", "not json", "[1,2,3]", "\"text\"", "42", "{\"a\":1} trailing", "null",
    };
    int n = 0;
    for (const auto& text : damaged) {
        SCOPED_TRACE("file: " + text);
        ++n;
        WriteFile(text);
        const size_t logMark = Log::MemorySize();
        KeyValueStore store(PrefsPath());

        const std::string aside = PrefsPath() + ".corrupt-" + std::to_string(n);
        EXPECT_EQ(Files::ReadAllBytes(aside), text);  // first free number, content kept
        EXPECT_FALSE(Files::Exists(PrefsPath()));
        const auto lines = Log::MemorySince(logMark);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        EXPECT_NE(lines[0].text.find(PrefsPath()), std::string::npos);
        EXPECT_NE(lines[0].text.find(aside), std::string::npos);
        EXPECT_TRUE(store.Keys().empty());

        store.SetInt("fresh", n);
        ASSERT_TRUE(store.Flush());
        EXPECT_EQ(KeyValueStore(PrefsPath()).GetInt("fresh"), n);
    }
    // A parse error names what went wrong.
    WriteFile("{\"a\":");
    const size_t logMark = Log::MemorySize();
    KeyValueStore store(PrefsPath());
    EXPECT_TRUE(Log::Contains("parse error", logMark));
}

TEST_F(KeyValueStoreTest, EntriesOfOtherTypesAreSkippedWithAWarning) {
    WriteFile(R"({"int":5,"whole":2.0,"str":"s","bool":true,"arr":[1],"obj":{},"null":null,)"
              R"("frac":1.5,"big":3000000000,"small":-3000000000,"huge":1e300})");
    const size_t logMark = Log::MemorySize();
    KeyValueStore store(PrefsPath());
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"int", "whole", "str"}));
    EXPECT_EQ(store.GetInt("whole"), 2);
    for (const char* key : {"bool", "arr", "obj", "null", "frac", "big", "small", "huge"}) {
        SCOPED_TRACE(key);
        bool warned = false;
        for (const auto& line : Log::MemorySince(logMark))
            warned |= line.level == LogLevel::Warning &&
                      line.text.find(std::string("\"") + key + "\"") != std::string::npos;
        EXPECT_TRUE(warned);
    }
    EXPECT_FALSE(Files::Exists(PrefsPath() + ".corrupt-1"));  // skipping is not damage
}

}  // namespace

namespace {

TEST_F(KeyValueStoreTest, CountersStopAtIntsBounds) {
    KeyValueStore store(PrefsPath());
    struct Case {
        int start, by, end;
    };
    for (Case c : {Case{0, 1, 1}, Case{2147483645, 10, 2147483647}, Case{2147483647, 1, 2147483647},
                   Case{-2147483647, -5, -2147483647 - 1}, Case{5, -7, -2}}) {
        store.SetInt("rate", c.start);
        store.AddInt("rate", c.by);
        EXPECT_EQ(store.GetInt("rate"), c.end) << c.start << " + " << c.by;
    }
    store.AddInt("new", 3);  // a missing key counts from 0
    EXPECT_EQ(store.GetInt("new"), 3);
}

// A run of failed flushes (retried every second by the app) logs one error, not one each; the
// flush that ends it says so.
TEST_F(KeyValueStoreTest, ARunOfFailedFlushesIsLoggedOnceAndItsEndToo) {
    KeyValueStore store(PrefsPath());
    store.SetInt("medal", 1);
    ASSERT_TRUE(store.Flush());
    const size_t mark = Log::MemorySize();
    store.SetInt("medal", 2);
    {
        FileSizeLimit full(0);
        for (int i = 0; i < 5; ++i) EXPECT_FALSE(store.Flush());
        store.SetInt("medal", 3);  // changes keep coming meanwhile
        EXPECT_FALSE(store.Flush());
    }
    EXPECT_TRUE(store.FlushFailing());
    EXPECT_EQ(KeyValueStore(PrefsPath()).GetInt("medal"), 1);
    ASSERT_TRUE(store.Flush());
    EXPECT_FALSE(store.FlushFailing());
    EXPECT_EQ(KeyValueStore(PrefsPath()).GetInt("medal"), 3);
    std::vector<std::string> lines;
    for (const auto& line : Log::MemorySince(mark)) lines.push_back(line.text);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("KeyValueStore: flush failed"), std::string::npos);
    EXPECT_NE(lines[1].find("after 6 failed attempts"), std::string::npos);
}

TEST_F(KeyValueStoreTest, ASkippedStructureIsDescribedNotDumped) {
    std::string list = "[1";
    for (int i = 1; i < 2000; ++i) list += ",1";
    WriteFile(R"({"rate":3,"list":)" + list + "]}");
    const size_t mark = Log::MemorySize();
    KeyValueStore store(PrefsPath());
    EXPECT_EQ(store.GetInt("rate"), 3);
    EXPECT_TRUE(Log::Contains("skipped key \"list\"", mark));
    EXPECT_TRUE(Log::Contains("(an array of 2000 items)", mark));
    EXPECT_FALSE(Log::Contains("1,1,1", mark));
}

}  // namespace
