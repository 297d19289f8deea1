// The records of the parents' corner: what the lessons and the quiz add, the seven days of play
// time, values that cannot be read, and the foreground counter.
#include <gtest/gtest.h>

#include <vector>

#include "content/LearningRecord.h"
#include "content/PlayTimeCounter.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/LocalClock.h"
#include "unit/support/EngineFixture.h"

namespace {

class LearningRecordTest : public EngineFixture {
  protected:
    KeyValueStore& store() { return engine->store(); }
    static LocalDateTime Day(int day, int hour = 12) { return {2026, 12, day, hour, 0, 0}; }
};

TEST_F(LearningRecordTest, ClipsWatchedAreASetStoredUnderTheirKey) {
    EXPECT_TRUE(LearningRecord::ClipsWatched(store()).empty());
    for (int clip : {3, 0, 3, -1, 25}) LearningRecord::RecordClipWatched(store(), clip);
    EXPECT_EQ(LearningRecord::ClipsWatched(store()), (std::set<int>{0, 3, 25}));
    EXPECT_EQ(store().GetString("letters_met"), "[0,3,25]");
}

TEST_F(LearningRecordTest, AnswersCountRightAndWrongPerClip) {
    LearningRecord::RecordAnswer(store(), 1, true);
    LearningRecord::RecordAnswer(store(), 1, false);
    LearningRecord::RecordAnswer(store(), 1, true);
    LearningRecord::RecordAnswer(store(), 12, false);
    LearningRecord::RecordAnswer(store(), -1, true);  // no clip: nothing
    const auto answers = LearningRecord::QuizAnswers(store());
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers.at(1), (LearningRecord::Answers{2, 1}));
    EXPECT_EQ(answers.at(12), (LearningRecord::Answers{0, 1}));
    EXPECT_EQ(store().GetString("quiz_answers"), R"({"1":[2,1],"12":[0,1]})");
}

TEST_F(LearningRecordTest, PlayTimeKeepsTheLastSevenDays) {
    LearningRecord::AddPlayTime(store(), Day(1), 100);
    LearningRecord::AddPlayTime(store(), Day(2), 30);
    LearningRecord::AddPlayTime(store(), Day(2, 23), 20);
    LearningRecord::AddPlayTime(store(), Day(7), 5);
    LearningRecord::AddPlayTime(store(), Day(7), 0);  // nothing to add
    auto week = LearningRecord::PlayTimeWeek(store(), Day(7));
    ASSERT_EQ(week.size(), 7u);
    EXPECT_EQ(week.front().day, (LocalDateTime{2026, 12, 1, 0, 0, 0}));
    std::vector<int> seconds;
    for (const auto& d : week) seconds.push_back(d.seconds);
    EXPECT_EQ(seconds, (std::vector<int>{100, 50, 0, 0, 0, 0, 5}));
    // The next day's play drops the first day for good.
    LearningRecord::AddPlayTime(store(), Day(8), 1);
    EXPECT_EQ(store().GetString("play_time"), R"({"2026-12-02":50,"2026-12-07":5,"2026-12-08":1})");
    // Across the month's end the days are counted back on the calendar.
    week = LearningRecord::PlayTimeWeek(store(), {2027, 1, 3, 9, 0, 0});
    EXPECT_EQ(week.front().day, (LocalDateTime{2026, 12, 28, 0, 0, 0}));
    EXPECT_EQ(week.back().seconds, 0);
}

TEST_F(LearningRecordTest, ValuesThatCannotBeReadCountAsNothingAndAreReplaced) {
    struct Case {
        const char* key;
        const char* stored;
    };
    const Case cases[] = {{"letters_met", "not json"},
                          {"letters_met", R"({"a":1})"},
                          {"letters_met", R"(["x",-4,2])"},
                          {"quiz_answers", "[1,2]"},
                          {"quiz_answers", R"({"x":[1,1]})"},
                          {"quiz_answers", R"({"2":[1]})"},
                          {"play_time", "7"},
                          {"play_time", R"({"2026-12-05":"x"})"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
        store().DeleteAll();
        store().SetString(c.key, c.stored);
        const std::set<int> met = LearningRecord::ClipsWatched(store());
        EXPECT_TRUE(met.empty() || met == std::set<int>{2});
        EXPECT_TRUE(LearningRecord::QuizAnswers(store()).empty());
        for (const auto& d : LearningRecord::PlayTimeWeek(store(), Day(7))) EXPECT_EQ(d.seconds, 0);
        LearningRecord::RecordClipWatched(store(), 4);
        LearningRecord::RecordAnswer(store(), 4, true);
        LearningRecord::AddPlayTime(store(), Day(7), 9);
        EXPECT_EQ(LearningRecord::ClipsWatched(store()).count(4), 1u);
        EXPECT_EQ(LearningRecord::QuizAnswers(store()).at(4), (LearningRecord::Answers{1, 0}));
        EXPECT_EQ(LearningRecord::PlayTimeWeek(store(), Day(7)).back().seconds, 9);
    }
}

// The counter adds the frames' real time to the day of the local clock, now and then, when the
// app goes to the background and when it quits; no frames run in the background.
TEST_F(LearningRecordTest, PlayTimeCounterAddsForegroundTime) {
    engine->clock().SetFixed({2026, 12, 25, 10, 0, 0});
    GameObject* go = GameObject::Create("PlayTimeCounter");
    go->AddComponent<PlayTimeCounter>();
    auto today = [this] { return LearningRecord::PlayTimeWeek(store(), Day(25)).back().seconds; };
    engine->StepSeconds(4);
    EXPECT_EQ(today(), 0);  // not yet written
    engine->Pause(true);
    EXPECT_EQ(today(), 4);
    engine->Pause(false);
    engine->StepSeconds(PlayTimeCounter::kWriteEvery + 1);
    const int written = today();
    EXPECT_GE(written, 4 + static_cast<int>(PlayTimeCounter::kWriteEvery));
    engine->StepSeconds(2.5);
    engine->Quit();
    EXPECT_GE(today(), 4 + 13);
    EXPECT_LE(today(), 4 + 14);
}

}  // namespace
