// The parents' corner's wording of the week's time and of the download.
#include <gtest/gtest.h>

#include "lessons/ClipDownloads.h"
#include "shell/PopupParents.h"

namespace {

// Durations are cut down to whole minutes, never rounded up: 3599 s is 59 minutes and 59 seconds
// and reads "59 min". From one hour on the minutes take two digits, so 3900 s, an hour and 300 s,
// reads "1 h 05 min".
TEST(ParentsCornerTest, DurationsReadInMinutesAndHours) {
    const std::pair<int, const char*> cases[] = {
        {0, "under 1 min"},   {59, "under 1 min"},  {60, "1 min"},         {3599, "59 min"},
        {3600, "1 h 00 min"}, {3900, "1 h 05 min"}, {36000, "10 h 00 min"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(PopupParents::DurationText(seconds), text);
}

// Covers the choice of wording: a running download shows its count, an ended one the message for
// its outcome, and one that has not run the plain count. With withOutcome false an ended download
// falls back to the plain count as well. The failure message has a singular form for 1 letter and
// a plural for 6.
TEST(ParentsCornerTest, DownloadLineSaysHowFarAndHowItEnded) {
    using Outcome = ClipDownloadProgress::Outcome;
    struct Case {
        ClipDownloadProgress p;
        bool withOutcome;
        const char* text;
    };
    // Fixes the total at 26, so each case names just what differs; failed is 0 unless given.
    auto progress = [](int ready, bool running, Outcome outcome, int failed = 0) {
        ClipDownloadProgress p;
        p.total = 26;
        p.ready = ready;
        p.running = running;
        p.outcome = outcome;
        p.failed = failed;
        return p;
    };
    const Case cases[] = {
        {progress(5, false, Outcome::None), true, "5 of 26 letters ready to play offline"},
        {progress(7, true, Outcome::None), true, "Downloading\xE2\x80\xA6 7 of 26 letters ready"},
        {progress(26, false, Outcome::Done), true, "Done: every letter plays offline."},
        {progress(5, false, Outcome::Offline, 21), true, "No internet. Connect and try again."},
        // The menu's own pass ended offline before anyone asked: no message yet.
        {progress(5, false, Outcome::Offline, 21), false, "5 of 26 letters ready to play offline"},
        {progress(25, false, Outcome::Failed, 1), true,
         "1 letter could not be downloaded. Try again."},
        {progress(20, false, Outcome::Failed, 6), true,
         "6 letters could not be downloaded. Try again."},
        {progress(9, false, Outcome::NoRoom), true, "Not enough free space on this device."},
    };
    for (const Case& c : cases) EXPECT_EQ(PopupParents::DownloadText(c.p, c.withOutcome), c.text);
    // While running, the part of the current letter counts: 13 ready and half of the next make
    // 13.5 of 26. Once stopped, that part is ignored although current is still 0.5, which leaves
    // 13 of 26, exactly one half.
    ClipDownloadProgress half = progress(13, true, Outcome::None);
    half.current = 0.5f;
    EXPECT_FLOAT_EQ(half.Fraction(), 13.5f / 26);
    half.running = false;
    EXPECT_FLOAT_EQ(half.Fraction(), 0.5f);
}

}  // namespace

#include <memory>
#include <set>
#include <string>

#include "app/lib/App.h"
#include "framework/Palette.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/LocalClock.h"
#include "platform/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/TracedLetters.h"
#include "unit/util/TempDir.h"

namespace {

// Reports as traced exactly the letters it was given, so the test decides the result without any
// real tracing records.
class SomeTraced : public TracedLetters {
  public:
    explicit SomeTraced(std::set<std::string> letters) : letters_(std::move(letters)) {}
    bool IsTraced(const std::string& letter) const override { return letters_.count(letter) > 0; }

  private:
    std::set<std::string> letters_;
};

// The corner of the real main menu, headless, reading records stored under their literal keys.
class ParentsCornerMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetStderr(false);
        AppOptions o;
        o.headless = true;
        o.content = GLYPHIE_SOURCE_DIR "/assets";
        o.dataDir = dir.Path();
        o.scene = "Main";
        app = std::make_unique<App>(o);
        std::string error;
        ASSERT_TRUE(app->Start(&error)) << error;
        app->engine().Step();
        // The corner is only looked up here, not shown; a test stores its records first and then
        // calls OnShow itself.
        corner = app->engine().FindObjectOfType<PopupParents>(true);
        ASSERT_NE(corner, nullptr);
    }
    void TearDown() override {
        app.reset();
        Log::SetStderr(true);
    }
    // Gives the text of the named object below the corner. A missing object or one without a Text
    // yields a marker such as "<no txtDay_0>", so a failed comparison names what was absent
    // instead of crashing on a null pointer.
    std::string TextOf(const std::string& name) {
        GameObject* go = corner->gameObject()->Find(name);
        Text* t = go ? go->GetComponent<Text>() : nullptr;
        return t ? t->text : "<no " + name + ">";
    }
    // Returns the size of the list when the letter is not there, so a caller has to check the
    // result before using it as an index.
    size_t IndexOf(const std::string& letter) const {
        for (size_t i = 0; i < corner->letters.size(); ++i)
            if (corner->letters[i].name == letter) return i;
        return corner->letters.size();
    }

    TempDir dir;
    std::unique_ptr<App> app;
    PopupParents* corner = nullptr;
};

TEST_F(ParentsCornerMenuTest, ShowsTheStoredRecordsAndWhatATracingSourceReports) {
    ASSERT_EQ(corner->letters.size(), 26u);
    const size_t c = IndexOf("C");
    ASSERT_LT(c, 26u);
    // The stored records know a letter by its clip number, not by its name, so the number is taken
    // from the corner's own list.
    const int clipC = corner->letters[c].clip;
    KeyValueStore& store = app->engine().store();
    // A list of clip numbers; the single entry gives "1 of 26" below.
    store.SetString("letters_met", "[" + std::to_string(clipC) + "]");
    // Each clip number maps to a pair, right answers first and wrong ones second.
    store.SetString("quiz_answers", "{\"" + std::to_string(clipC) + "\":[3,1]}");
    // Pins today to a Friday, so the week shown runs from Saturday to Friday whenever the test is
    // run.
    app->engine().clock().SetFixed({2026, 12, 25, 12, 0, 0});
    // The two days inside the week add up to 1850 + 3700 = 5550 s, which reads "1 h 32 min" with
    // 30 s dropped. Were the 99 s of the older day counted, it would read 1 h 34 min.
    store.SetString("play_time", R"({"2026-12-24":1850,"2026-12-25":3700,"2026-12-01":99})");
    corner->traced = std::make_shared<SomeTraced>(std::set<std::string>{"A", "C"});

    corner->OnShow();
    EXPECT_EQ(TextOf("txtParentsMet"), "Letters met (clips watched): 1 of 26");
    EXPECT_EQ(corner->metTiles[c]->color, Palette::kTealDark);
    // "A" is traced but its clip was not watched, so its tile stays white: tracing does not count
    // as meeting a letter.
    EXPECT_EQ(corner->metTiles[IndexOf("A")]->color, Palette::kWhite);
    EXPECT_EQ(TextOf("txtParentsQuiz"), "Quiz answers: 3 right, 1 wrong");
    EXPECT_EQ(TextOf("txtQuizRight_C"), "\xE2\x9C\x93 3");
    EXPECT_EQ(TextOf("txtQuizWrong_C"), "\xE2\x9C\x97 1");
    EXPECT_EQ(TextOf("txtParentsTraced"), "Letters traced: 2 of 26");
    EXPECT_EQ(TextOf("txtParentsTracedList"), "A C");
    EXPECT_EQ(TextOf("txtParentsTime"), "Played this week: 1 h 32 min");
    // Today's bar is the tallest, yesterday's half of it; the other days show none, and a day
    // before the week does not count.
    ASSERT_EQ(corner->dayBars.size(), 7u);
    // Bar heights are relative to the longest day of the week: 3700 s takes the full height and
    // 1850 s half of it.
    EXPECT_FLOAT_EQ(corner->dayBars[6]->rectTransform()->sizeDelta().y,
                    PopupParents::kDayBarHeight);
    EXPECT_NEAR(corner->dayBars[5]->rectTransform()->sizeDelta().y, PopupParents::kDayBarHeight / 2,
                0.1f);
    EXPECT_FLOAT_EQ(corner->dayBars[0]->rectTransform()->sizeDelta().y, 0);
    // Index 0 is the oldest day, six days back, and index 6 is today.
    EXPECT_EQ(TextOf("txtDay_0"), "Sat");
    EXPECT_EQ(TextOf("txtDay_6"), "Fri");

    // Without a tracing source nothing counts as traced.
    corner->traced = nullptr;
    // Refresh alone must pick up the changed source, without the corner being shown again.
    corner->Refresh();
    EXPECT_EQ(TextOf("txtParentsTraced"), "Letters traced: 0 of 26");
    EXPECT_EQ(TextOf("txtParentsTracedList"), "None traced yet");
}

}  // namespace
