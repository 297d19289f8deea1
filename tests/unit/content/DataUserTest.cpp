#include <gtest/gtest.h>

#include <set>

#include "framework/Base64.h"
#include "platform/Files.h"
#include "unit/content/DataFixture.h"

namespace {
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
    KeyValueStore onDisk(dir / "prefs.json");
    EXPECT_EQ(onDisk.GetString("DataUser"), Stored());
}

TEST_F(DataUserTest, ARestartKeepsTheRecordAndASaveWithoutChangesWritesTheSameText) {
    SetQuestions({0, 1, 2});
    Boot();
    User()->currentQuestion = &questions->dataList[1];
    User()->SaveProgress(7);
    const std::string before = Stored();
    Boot();
    ASSERT_NE(User()->DataSave(), nullptr);
    EXPECT_EQ(User()->DataSave()->medal, 7);
    EXPECT_EQ(User()->DataSave()->startTimeString, "12/16/2026 13:00:00");
    EXPECT_EQ(User()->DataSave()->startTime, LocalDateTime{});  // not stored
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
    for (int i = 0; i < 20; ++i) EXPECT_EQ(user->NextQuestionIndex(), 1);

    user->currentQuestion = &questions->dataList[1];
    user->SaveProgress(3);
    EXPECT_TRUE(user->DataSave()->unclearQuestions.empty());
    std::set<int> drawn;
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
    user->LoadNewQuestion();
    EXPECT_TRUE(Logged("Next question data return null!"));
    EXPECT_EQ(user->GetCurrentQuestionData()->index, 3);

    // Nothing to draw at all: no crash, the same message, the previous question stays.
    user->DataSave()->unclearQuestions.clear();
    user->DataSave()->clearedQuestions.clear();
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
    EXPECT_FALSE(Logged("DataUser.corrupt"));
    DataSaveUser* save = User()->DataSave();
    EXPECT_EQ(save->medal, 12);
    EXPECT_FALSE(save->isSoundOn);
    EXPECT_TRUE(save->isMusicOn);
    // The lists are missing: every question of the content is still to be asked.
    EXPECT_EQ(save->unclearQuestions, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(save->clearedQuestions.empty());
}
