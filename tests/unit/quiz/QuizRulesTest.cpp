#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "content/QuestionData.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "quiz/PopupLeaderboard.h"
#include "quiz/ScreenInGame.h"

TEST(MedalBands, EachBandStartsExactlyAtItsBoundaryInSinglePrecision) {
    const struct {
        float fill;
        int medals;
    } cases[] = {
        {1.f, 10},
        {0.75f, 10},
        {std::nextafter(0.75f, 0.f), 7},
        {0.5f, 7},
        {std::nextafter(0.5f, 0.f), 5},
        {0.3f, 5},
        {std::nextafter(0.3f, 0.f), 3},
        {0.f, 3},
        // Fills as the timer makes them (left / answerTime) land on the boundaries too.
        {7.5f / 10.f, 10},
        {3.f / 10.f, 5},
        {4.f / 8.f, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenInGame::MedalsForFill(c.fill), c.medals) << "fill " << c.fill;
}

namespace {
std::vector<QuestionData> Questions(const std::vector<int>& letters) {
    std::vector<QuestionData> out;
    for (size_t i = 0; i < letters.size(); ++i) out.push_back({static_cast<int>(i), letters[i]});
    return out;
}
}  // namespace

TEST(FakePictureDraw, WrongPicturesAreDistinctAndNeverTheRightOne) {
    // Letter 4 has three questions, so it is drawn more often, but never twice in one turn.
    const auto questions = Questions({0, 1, 2, 3, 4, 4, 4, 5, 6});
    Random random(11);
    std::set<int> seen;
    for (int turn = 0; turn < 300; ++turn) {
        const int right = turn % 7;
        const auto fakes = ScreenInGame::DrawFakes(questions, right, 3, random);
        ASSERT_EQ(fakes.size(), 3u);
        const std::set<int> distinct(fakes.begin(), fakes.end());
        EXPECT_EQ(distinct.size(), 3u);
        EXPECT_EQ(distinct.count(right), 0u);
        seen.insert(fakes.begin(), fakes.end());
    }
    EXPECT_EQ(seen.size(), 7u);  // every letter does come up
}

TEST(FakePictureDraw, TooFewLettersEndTheDrawWithWhatThereIsAndAnError) {
    Log::SetStderr(false);
    const size_t from = Log::MemorySize();
    Random random(3);
    // Two other letters for three wrong pictures: both are taken, in list order if need be.
    auto fakes = ScreenInGame::DrawFakes(Questions({7, 7, 2, 7, 5}), 7, 3, random);
    EXPECT_EQ(std::set<int>(fakes.begin(), fakes.end()), (std::set<int>{2, 5}));
    EXPECT_TRUE(Log::Contains("too few distinct letters", from));
    // Only the right letter: nothing to draw, and the draw still ends.
    EXPECT_TRUE(ScreenInGame::DrawFakes(Questions({1, 1, 1}), 1, 3, random).empty());
    EXPECT_TRUE(ScreenInGame::DrawFakes(Questions({1, 2}), 1, 0, random).empty());
    Log::SetStderr(true);
}

TEST(LeaderboardScroll, TheTargetStaysWithinTheLastFiveRowsAndNeverAboveTheFirst) {
    const struct {
        int index, rows, target;
    } cases[] = {
        {0, 21, 0},    // place 1 of 21 rows: the first row
        {9, 21, 9},    // in the middle: the user's own row
        {16, 21, 16},  // exactly the last five rows
        {20, 21, 16},  // last place: only as far as rows - 5
        {2, 4, 0},     // a short list would scroll above its first row
        {0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PopupLeaderboard::ScrollTarget(c.index, c.rows), c.target)
            << c.index << " of " << c.rows;
}
