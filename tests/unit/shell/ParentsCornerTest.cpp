// The parents' corner's wording of the week's time and of the download.
#include <gtest/gtest.h>

#include "lessons/ClipDownloads.h"
#include "shell/PopupParents.h"

namespace {

TEST(ParentsCornerTest, DurationsReadInMinutesAndHours) {
    const std::pair<int, const char*> cases[] = {
        {0, "under 1 min"},   {59, "under 1 min"},  {60, "1 min"},         {3599, "59 min"},
        {3600, "1 h 00 min"}, {3900, "1 h 05 min"}, {36000, "10 h 00 min"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(PopupParents::DurationText(seconds), text);
}

TEST(ParentsCornerTest, DownloadLineSaysHowFarAndHowItEnded) {
    using Outcome = ClipDownloadProgress::Outcome;
    struct Case {
        ClipDownloadProgress p;
        bool withOutcome;
        const char* text;
    };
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
    ClipDownloadProgress half = progress(13, true, Outcome::None);
    half.current = 0.5f;
    EXPECT_FLOAT_EQ(half.Fraction(), 13.5f / 26);
    half.running = false;
    EXPECT_FLOAT_EQ(half.Fraction(), 0.5f);
}

}  // namespace
