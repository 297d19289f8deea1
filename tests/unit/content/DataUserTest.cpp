/*
 * Checks how the user's record is loaded, changed, saved and recovered, by comparing the live
 * record, the store's text and the file on disk. A typical test sets the content, calls Boot(),
 * acts through User() and reads the result back, often after another Boot(). Tests that need a
 * particular old record write it to prefs.json with a KeyValueStore of their own; any earlier
 * engine must be gone by then, because quitting flushes its store over the same file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "framework/Base64.h"
#include "platform/Files.h"
#include "platform/Toasts.h"
#include "unit/content/DataFixture.h"
#include "unit/util/FileSizeLimit.h"

namespace {
// The stored text is compared byte for byte, so member order counts. The date is the fixture's
// fixed clock and the unclear list matches SetQuestions({0, 1, 2}), so a test using this needs
// that content.
const char* kFresh012 =
    R"({"startTimeString":"12/16/2026 13:00:00","isVibrationOn":true,"isMusicOn":true,)"
    R"("isSoundOn":true,"medal":0,"unclearQuestions":[0,1,2],"clearedQuestions":[]})";
class DataUserTest : public DataFixture {};
}  // namespace

TEST_F(DataUserTest, FirstRunStoresTheFreshRecordInExactlyTheStoredForm) {
    SetQuestions({0, 1, 2});
    ASSERT_FALSE(Files::Exists(dir / "prefs.json"));
    Boot();
    EXPECT_EQ(StoredJson(), kFresh012);
    // Byte-exact: standard Base64 of the compact JSON, flushed to the file at once.
    EXPECT_EQ(Stored(), Base64::Encode(kFresh012));
    // A second store reads the file while the engine still runs, so this passes only if the record
    // was flushed without waiting for a quit.
    KeyValueStore onDisk(dir / "prefs.json");
    EXPECT_EQ(onDisk.GetString("DataUser"), Stored());
}

TEST_F(DataUserTest, ARestartKeepsTheRecordAndASaveWithoutChangesWritesTheSameText) {
    SetQuestions({0, 1, 2});
    Boot();
    // SaveProgress() credits the question in currentQuestion; setting it here avoids depending on
    // a draw.
    User()->currentQuestion = &questions->dataList[1];
    User()->SaveProgress(7);
    const std::string before = Stored();
    Boot();
    ASSERT_NE(User()->DataSave(), nullptr);
    EXPECT_EQ(User()->DataSave()->medal, 7);
    EXPECT_EQ(User()->DataSave()->startTimeString, "12/16/2026 13:00:00");
    EXPECT_EQ(User()->DataSave()->startTime, LocalDateTime{});  // not stored
    // startTime is blank after the restart, so this save must carry the loaded startTimeString
    // through; text rebuilt from startTime would differ.
    User()->SaveData();
    EXPECT_EQ(Stored(), before);
    // DeleteAllData resets to a fresh, stored record.
    DataManager::Instance()->DeleteAllData();
    EXPECT_EQ(StoredJson(), kFresh012);
}

TEST_F(DataUserTest, WinsMoveQuestionsAndTheDrawFallsBackToClearedQuestions) {
    SetQuestions({0, 1});
    Boot();
    DataUser* user = User();
    user->currentQuestion = &questions->dataList[0];
    user->SaveProgress(10);
    user->SaveProgress(5);  // won again: not cleared twice, medals still added
    EXPECT_EQ(user->DataSave()->clearedQuestions, std::vector<int>{0});
    EXPECT_EQ(user->DataSave()->unclearQuestions, std::vector<int>{1});
    EXPECT_EQ(user->DataSave()->medal, 15);
    // Question 0 is cleared, so while 1 is still unclear each draw must give 1.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(user->NextQuestionIndex(), 1);

    user->currentQuestion = &questions->dataList[1];
    user->SaveProgress(3);
    EXPECT_TRUE(user->DataSave()->unclearQuestions.empty());
    std::set<int> drawn;
    // With the unclear list empty the draw turns to the cleared one; a set is used because only
    // which numbers come up matters, not their order.
    for (int i = 0; i < 50; ++i) drawn.insert(user->NextQuestionIndex());
    EXPECT_EQ(drawn, (std::set<int>{0, 1}));
    EXPECT_EQ(
        StoredJson().find(R"("unclearQuestions":[],"clearedQuestions":[0,1])") != std::string::npos,
        true);
}

TEST_F(DataUserTest, LoadNewQuestionSetsTheQuestionAndVideoAndKeepsThemWhenNothingIsFound) {
    SetQuestions({3});
    Boot();
    DataUser* user = User();
    user->LoadNewQuestion();
    ASSERT_NE(user->GetCurrentQuestionData(), nullptr);
    EXPECT_EQ(user->GetCurrentQuestionData()->index, 3);
    ASSERT_NE(user->GetCurrentVideoData(), nullptr);
    EXPECT_EQ(user->GetCurrentVideoData()->index, 3);

    // A stored number the content no longer has.
    user->DataSave()->unclearQuestions = {42};
    // 42 was put in the live record after Boot(), since loading would have dropped it; the lookup
    // fails and the old question stays.
    user->LoadNewQuestion();
    EXPECT_TRUE(Logged("Next question data return null!"));
    EXPECT_EQ(user->GetCurrentQuestionData()->index, 3);

    // Nothing to draw at all: no crash, the same message, the previous question stays.
    user->DataSave()->unclearQuestions.clear();
    user->DataSave()->clearedQuestions.clear();
    // The same message was already logged for 42, so only lines after this mark may count.
    const size_t mark = Log::MemorySize();
    EXPECT_EQ(user->NextQuestionIndex(), -1);
    user->LoadNewQuestion();
    EXPECT_TRUE(Log::Contains("Next question data return null!", mark));
    EXPECT_EQ(user->GetCurrentQuestionData()->index, 3);

    // A question whose video is missing: the question moves on, the video stays.
    questions->dataList.push_back({9, 77});
    user->DataSave()->unclearQuestions = {9};
    user->LoadNewQuestion();
    EXPECT_TRUE(Logged("Next video data return null!"));
    EXPECT_EQ(user->GetCurrentQuestionData()->index, 9);
    EXPECT_EQ(user->GetCurrentVideoData()->index, 3);
}

TEST_F(DataUserTest, LeaderboardPlaceAndRankUp) {
    SetQuestions({0});
    SetMedals({50, 40, 30});
    Boot();
    DataUser* user = User();
    struct Case {
        int medal, place;
    };
    // Place is one plus the number of rivals with strictly more medals: 39 has 50 and 40 above it,
    // so 3; 40 has only 50 above it, so a tie gives 2.
    for (Case c : {Case{40, 2}, Case{39, 3}, Case{51, 1}, Case{0, 4}, Case{50, 1}, Case{30, 3}}) {
        user->DataSave()->medal = c.medal;
        EXPECT_EQ(user->GetUserRank(), c.place) << "medal " << c.medal;
    }
    user->DataSave()->medal = 35;            // place 3
    EXPECT_FALSE(user->IsRankUp(4));         // 39: still below the rival with 40
    EXPECT_TRUE(user->IsRankUp(5));          // 40: a tie ranks the user above that rival
    EXPECT_EQ(user->DataSave()->medal, 35);  // the record is not changed
    user->DataSave()->medal = 51;
    EXPECT_FALSE(user->IsRankUp(1000));  // already first
}

TEST_F(DataUserTest, SwitchesAreStored) {
    SetQuestions({0});
    Boot();
    User()->SetSound(false);
    User()->SetVibration(false);
    User()->SetMusic(false);
    EXPECT_NE(StoredJson().find(R"("isVibrationOn":false,"isMusicOn":false,"isSoundOn":false)"),
              std::string::npos);
    EXPECT_FALSE(User()->HasMusic());
}

TEST_F(DataUserTest, AnUndecodableStoredValueIsKeptAsideAndAFreshRecordStarts) {
    SetQuestions({0, 1, 2});
    const std::string good = Base64::Encode(kFresh012);
    struct Case {
        const char* what;
        std::string stored;
    };
    // Down to the wrong member type, the cases fail at successive stages: Base64, UTF-8, JSON, the
    // object at the top, a member's type. Cutting one character leaves a length that is not a
    // multiple of four, which padded Base64 cannot have.
    const Case cases[] = {
        {"not Base64", "%%%not base64%%%"},
        {"bad padding", good.substr(0, good.size() - 1)},
        {"not UTF-8", Base64::Encode("{\"startTimeString\":\"\xC3\x28\"}")},
        {"not JSON", Base64::Encode("{\"medal\":")},
        {"not an object", Base64::Encode("[1,2]")},
        {"wrong member type", Base64::Encode(R"({"medal":"many"})")},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.reset();
        {
            KeyValueStore seed(dir / "prefs.json");
            // Also drops the DataUser.corrupt of the previous case, which could otherwise satisfy
            // the check below.
            seed.DeleteAll();
            seed.SetString("DataUser", c.stored);
            ASSERT_TRUE(seed.Flush());
        }
        const size_t mark = Log::MemorySize();
        Boot();
        EXPECT_TRUE(Log::Contains("DataUser", mark) && Log::Contains("DataUser.corrupt", mark));
        EXPECT_EQ(engine->store().GetString("DataUser.corrupt"), c.stored);
        EXPECT_EQ(StoredJson(), kFresh012);
        // A later good save is unaffected.
        User()->SaveProgress(4);
        Boot();
        EXPECT_EQ(User()->DataSave()->medal, 4);
    }
}

TEST_F(DataUserTest, MembersMissingFromTheStoredJsonKeepTheirDefaultsAndUnknownOnesAreIgnored) {
    SetQuestions({0, 1, 2});
    {
        KeyValueStore seed(dir / "prefs.json");
        seed.SetString("DataUser", Base64::Encode(R"({"medal":12,"extra":[1],"isSoundOn":false})"));
        ASSERT_TRUE(seed.Flush());
    }
    Boot();
    // A partial record is still valid and must not be set aside.
    EXPECT_FALSE(Logged("DataUser.corrupt"));
    DataSaveUser* save = User()->DataSave();
    EXPECT_EQ(save->medal, 12);
    EXPECT_FALSE(save->isSoundOn);
    EXPECT_TRUE(save->isMusicOn);
    // The lists are missing: every question of the content is still to be asked.
    EXPECT_EQ(save->unclearQuestions, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(save->clearedQuestions.empty());
}

namespace {
// Seeds the store of the next Boot with a record of these lists.
void SeedRecord(const std::string& prefs, const std::vector<int>& unclear,
                const std::vector<int>& cleared, int medal = 12) {
    // The three switches are left out, so loading fills them with defaults and a later save writes
    // them again in their place.
    nlohmann::ordered_json record = {{"startTimeString", "12/16/2026 13:00:00"},
                                     {"medal", medal},
                                     {"unclearQuestions", unclear},
                                     {"clearedQuestions", cleared}};
    KeyValueStore seed(prefs);
    seed.DeleteAll();
    seed.SetString("DataUser", Base64::Encode(record.dump()));
    ASSERT_TRUE(seed.Flush());
}
}  // namespace

// A content update adds and removes questions: added ones join the unclear list, removed ones
// leave both lists, so every draw finds its question.
TEST_F(DataUserTest, TheQuestionListsFollowTheContentWhenTheRecordLoads) {
    struct Case {
        const char* what;
        std::vector<int> content, unclear, cleared;
        std::vector<int> unclearAfter, clearedAfter;
    };
    // Trace of "added and removed": 1 and 5 are not in the content and are dropped, 3 and 0 stay
    // in their lists, then 2 and 4, found in neither list, are appended to unclear in content
    // order, giving {3, 2, 4} and {0}.
    const Case cases[] = {
        {"a question added", {0, 1, 2, 3}, {1}, {0, 2}, {1, 3}, {0, 2}},
        {"a question removed", {0, 2}, {1}, {0, 2}, {}, {0, 2}},
        {"added and removed", {0, 2, 3, 4}, {1, 3}, {0, 5}, {3, 2, 4}, {0}},
        {"every stored one removed", {0, 1}, {7}, {8}, {0, 1}, {}},
        {"unchanged", {0, 1, 2}, {2}, {0, 1}, {2}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.reset();
        SeedRecord(dir / "prefs.json", c.unclear, c.cleared);
        // Rebuilding the list invalidates pointers into it such as currentQuestion, another reason
        // for the engine to be gone by now.
        SetQuestions(c.content);
        const size_t mark = Log::MemorySize();
        Boot();
        DataUser* user = User();
        EXPECT_EQ(user->DataSave()->unclearQuestions, c.unclearAfter);
        EXPECT_EQ(user->DataSave()->clearedQuestions, c.clearedAfter);
        EXPECT_EQ(user->DataSave()->medal, 12);
        // In "a question removed" the unclear list ends empty, so these draws also cover the
        // fallback to cleared questions.
        for (int i = 0; i < 30; ++i) user->LoadNewQuestion();
        EXPECT_FALSE(Log::Contains("Next question data return null!", mark));

        // The stored form keeps its members and their order.
        user->SaveData();
        const auto json = DataManager::DecodeStored(Stored(), nullptr);
        ASSERT_TRUE(json);
        std::vector<std::string> members;
        for (auto it = json->begin(); it != json->end(); ++it) members.push_back(it.key());
        EXPECT_EQ(members, (std::vector<std::string>{"startTimeString", "isVibrationOn",
                                                     "isMusicOn", "isSoundOn", "medal",
                                                     "unclearQuestions", "clearedQuestions"}));
        EXPECT_EQ(json->at("unclearQuestions"), nlohmann::ordered_json(c.unclearAfter));
        EXPECT_EQ(json->at("clearedQuestions"), nlohmann::ordered_json(c.clearedAfter));
    }
}

TEST_F(DataUserTest, TheMedalTotalStopsAtIntsLimitInsteadOfWrapping) {
    SetQuestions({0, 1});
    // Two below the largest int, so adding 10 must stop at 2147483647.
    SeedRecord(dir / "prefs.json", {1}, {0}, 2147483645);
    Boot();
    DataUser* user = User();
    user->currentQuestion = &questions->dataList[1];
    user->SaveProgress(10);
    EXPECT_EQ(user->DataSave()->medal, 2147483647);
    user->SaveProgress(10);
    EXPECT_EQ(user->DataSave()->medal, 2147483647);
    EXPECT_EQ(user->GetUserRank(), 1);
    user->DataSave()->medal = -2147483647;
    user->SaveProgress(-5);
    // The total stops at the lower end too: -2147483647 - 5 does not fit an int. The limit is
    // written as a subtraction because 2147483648 itself is no int.
    EXPECT_EQ(user->DataSave()->medal, -2147483647 - 1);
    // -2147483648 + 2147483647 is -1, which shows that the total moves again after a stop and that
    // a negative one survives the restart.
    user->SaveProgress(2147483647);
    Boot();
    EXPECT_EQ(User()->DataSave()->medal, -1);
}

// A save the disk refuses (the file-size cap stands in for a full disk) stays in memory, the
// child is told once however long it lasts, and the next good flush writes it: a retry a second
// later, the flush when the app goes to the background, or the one when it quits.
TEST_F(DataUserTest, AFailedSaveIsKeptToldOnceAndWrittenByTheNextGoodFlush) {
    enum class Then { NextSecond, Pause, Quit };
    for (Then then : {Then::NextSecond, Then::Pause, Then::Quit}) {
        SCOPED_TRACE(then == Then::NextSecond ? "next second"
                     : then == Then::Pause    ? "pause"
                                              : "quit");
        // Quit before the file is removed, or the old run's last flush could bring it back.
        engine.reset();
        std::filesystem::remove(dir / "prefs.json");
        SetQuestions({0, 1, 2});
        Boot();
        const std::string before = *Files::ReadAllBytes(dir / "prefs.json");
        const size_t mark = Log::MemorySize();
        {
            FileSizeLimit full(0);
            User()->currentQuestion = &questions->dataList[1];
            User()->SaveProgress(10);
            User()->SetSound(false);
            for (int i = 0; i < 5 * 60; ++i) engine->Step();  // five seconds of retries
        }
        EXPECT_TRUE(engine->store().FlushFailing());
        // A refused write must leave the old file whole, not truncated.
        EXPECT_EQ(*Files::ReadAllBytes(dir / "prefs.json"), before);
        EXPECT_EQ(engine->toasts().Current().value_or(""), "");  // shown once, 2 s, gone
        // Each matching line adds 1, as the comparison's bool converts to int. Two saves and their
        // retries failed, yet one notice is expected.
        int notices = 0;
        for (const auto& line : Log::MemorySince(mark))
            notices += line.text.find("Toast: " + std::string(DataManager::kNotSavedNotice)) !=
                       std::string::npos;
        EXPECT_EQ(notices, 1);
        int errors = 0;
        for (const auto& line : Log::MemorySince(mark))
            errors += line.text.find("KeyValueStore: flush failed") != std::string::npos;
        EXPECT_EQ(errors, 1);

        switch (then) {
            case Then::NextSecond:
                // At 60 steps a second this is just over one second, enough for the next retry to
                // fall due.
                for (int i = 0; i < 61; ++i) engine->Step();
                EXPECT_FALSE(engine->store().FlushFailing());
                break;
            case Then::Pause:
                // No step runs here: going to the background has to flush by itself.
                engine->Pause(true);
                EXPECT_FALSE(engine->store().FlushFailing());
                engine->Pause(false);
                break;
            case Then::Quit:
                // With the engine gone its store cannot be asked, so the file read below is the
                // check.
                engine.reset();
                break;
        }
        KeyValueStore onDisk(dir / "prefs.json");
        auto json = DataManager::DecodeStored(onDisk.GetString("DataUser"), nullptr);
        ASSERT_TRUE(json);
        // The medals and the sound switch came from separate failed saves; both must be in the
        // file, as the flush writes the latest record.
        EXPECT_EQ(json->at("medal"), 10);
        EXPECT_EQ(json->at("isSoundOn"), false);
        EXPECT_EQ(json->at("clearedQuestions"), nlohmann::ordered_json({1}));
        EXPECT_TRUE(Log::Contains("failed attempts", mark));
    }
}
