/*
 * Fills the parents' corner with learning records, the week's play time, the reminders switch and
 * the state of the clip downloads. OnShow redraws all of it through Refresh; while the corner
 * stays open, Update repeats only the download part. The records come from the key-value store and
 * are matched to letters by clip number, while tracing is looked up by letter name. shown_ limits
 * the updates and the back key to the time the corner is open, and asked_ decides whether a
 * download's outcome is told.
 */
#include "shell/PopupParents.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>

#include "content/LearningRecord.h"
#include "framework/AudioManager.h"
#include "framework/Palette.h"
#include "lessons/ClipDownloads.h"
#include "platform/Engine.h"
#include "platform/LocalClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/AdRequests.h"
#include "shell/TracedLetters.h"

namespace {
using namespace Palette;

void SetText(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.get()) t->SetText(text);
}

// The singular is used for exactly 1, so 0 gives "0 letters".
std::string Plural(int n, const char* one, const char* many) {
    return fmt::format("{} {}", n, n == 1 ? one : many);
}
}  // namespace

void PopupParents::Awake() {
    Ref<PopupParents> self(this);
    // Wraps a member function into a click action that first checks the popup still exists and
    // then plays the click sound.
    auto on = [self](void (PopupParents::*handler)()) {
        return [self, handler] {
            if (PopupParents* corner = self.get()) {
                AudioManager::PlayClick();
                (corner->*handler)();
            }
        };
    };
    Bind(btnBack, on(&PopupParents::Close));
    Bind(btnReminders, on(&PopupParents::ToggleReminders));
    Bind(btnDownload, on(&PopupParents::DownloadAll));
}

void PopupParents::OnShow() {
    shown_ = true;
    // The recount comes before Refresh, which reads the download progress, and the texts are
    // filled before the base class shows the popup.
    if (ClipDownloads* downloads = ClipDownloads::Current()) downloads->Recount();
    Refresh();
    PopupBase::OnShow();
}

void PopupParents::OnHide() {
    shown_ = false;
    PopupBase::OnHide();
}

bool PopupParents::OnBack() {
    if (!shown_) return false;
    Close();
    return true;
}

void PopupParents::Close() {
    OnHide();
}

void PopupParents::Update() {
    // The download's bar and line follow the pass while the corner is open.
    if (shown_) ShowDownload();
}

void PopupParents::ToggleReminders() {
    AdRequests::SetReminders(!AdRequests::RemindersOn());
    // The switch is drawn from RemindersOn again, not from the value just requested, so it shows
    // the setting actually in force.
    ShowReminders();
}

void PopupParents::DownloadAll() {
    // Set before ShowDownload, which passes it on to DownloadText. Closing and reopening the
    // corner leaves it set.
    asked_ = true;
    if (ClipDownloads* downloads = ClipDownloads::Current()) downloads->DownloadAllNow();
    ShowDownload();
}

void PopupParents::Refresh() {
    ShowRecords();
    ShowReminders();
    ShowDownload();
}

void PopupParents::ShowRecords() {
    Engine* engine = Engine::Current();
    if (!engine) return;
    const KeyValueStore& store = engine->store();
    const std::set<int> watched = LearningRecord::ClipsWatched(store);
    const std::map<int, LearningRecord::Answers> answers = LearningRecord::QuizAnswers(store);

    int met = 0, right = 0, wrong = 0, tracedCount = 0;
    std::string tracedList;
    // The tile, name and quiz lists run parallel to letters by index. Each is checked for length
    // on its own, so a shorter list leaves its remaining letters undrawn but still counted in the
    // totals.
    for (size_t i = 0; i < letters.size(); ++i) {
        const Letter& letter = letters[i];
        const bool isMet = watched.count(letter.clip) > 0;
        met += isMet ? 1 : 0;
        if (i < metTiles.size())
            if (Image* tile = metTiles[i].get()) tile->color = isMet ? kTealDark : kWhite;
        if (i < metNames.size())
            if (Text* name = metNames[i].get()) name->color = isMet ? kWhite : kMuted;

        const auto it = answers.find(letter.clip);
        // A letter with no stored answers counts as zero right and zero wrong; it shows a dash and
        // an empty second label.
        const LearningRecord::Answers a =
            it == answers.end() ? LearningRecord::Answers{} : it->second;
        right += a.right;
        wrong += a.wrong;
        const bool asked = a.right + a.wrong > 0;
        if (i < quizRight.size())
            SetText(quizRight[i], asked ? fmt::format("\xE2\x9C\x93 {}", a.right)  // "✓"
                                        : "\xE2\x80\x93");                         // "–"
        if (i < quizWrong.size())
            SetText(quizWrong[i], asked ? fmt::format("\xE2\x9C\x97 {}", a.wrong) : "");  // "✗"

        if (traced && traced->IsTraced(letter.name)) {
            ++tracedCount;
            // The space goes in only between names, so the list has none at its start.
            tracedList += (tracedList.empty() ? "" : " ") + letter.name;
        }
    }
    const int total = static_cast<int>(letters.size());
    SetText(txtMet, fmt::format("Letters met (clips watched): {} of {}", met, total));
    SetText(txtQuiz, fmt::format("Quiz answers: {} right, {} wrong", right, wrong));
    SetText(txtTraced, fmt::format("Letters traced: {} of {}", tracedCount, total));
    SetText(txtTracedList, tracedList.empty() ? "None traced yet" : tracedList);
    ShowWeek(engine->clock().Now());
}

void PopupParents::ShowWeek(const LocalDateTime& now) {
    const std::vector<LearningRecord::DayTime> week =
        LearningRecord::PlayTimeWeek(Engine::Current()->store(), now);
    int total = 0, longest = 0;
    for (const auto& d : week) {
        total += d.seconds;
        // The longest day sets the scale of the bars, so it must be known before the drawing loop
        // below.
        longest = std::max(longest, d.seconds);
    }
    SetText(txtTime, "Played this week: " + DurationText(total));
    for (size_t i = 0; i < week.size(); ++i) {
        if (i < dayBars.size())
            if (Image* bar = dayBars[i].get()) {
                // A day with any play shows at least a sliver.
                const float share =
                    longest > 0 ? static_cast<float>(week[i].seconds) / longest : 0.f;
                // Bars are relative to the longest day: with 3600 s as the longest, a day of 1800
                // s gets half of kDayBarHeight. A day of 36 s has a share of 0.01 and is raised to
                // 8 if that comes out lower; a day without play gets 0.
                const float h = week[i].seconds > 0 ? std::max(8.f, share * kDayBarHeight) : 0.f;
                RectTransform* rt = bar->rectTransform();
                // Only the height changes; the width is read back and kept.
                rt->SetSizeDelta({rt->sizeDelta().x, h});
            }
        if (i < dayNames.size())
            SetText(dayNames[i],
                    std::string(LocalDateTime::DayName(week[i].day.DayOfWeek())).substr(0, 3));
    }
}

void PopupParents::ShowReminders() {
    const bool on = AdRequests::RemindersOn();
    if (Image* body = imgReminders.get()) body->color = on ? kTealDark : kWhite;
    if (Text* t = txtReminders.get()) {
        t->SetText(on ? "On" : "Off");
        t->color = on ? kWhite : kInk;
    }
}

void PopupParents::ShowDownload() {
    ClipDownloads* downloads = ClipDownloads::Current();
    // Without a download manager only this line of text changes; the bar, the button and its
    // caption are left as they are.
    if (!downloads) {
        SetText(txtDownload, "Downloads are not available here");
        return;
    }
    const ClipDownloadProgress& p = downloads->Progress();
    if (Image* bar = imgDownloadBar.get()) bar->fillAmount = p.Fraction();
    // Until a grown-up asks here, the pass the menu ran by itself shows no outcome.
    SetText(txtDownload, DownloadText(p, asked_));
    // The button is off during a pass, so another cannot be requested from here until it ends.
    if (Button* b = btnDownload.get()) b->interactable = !p.running;
    SetText(txtDownloadCaption, p.running ? "Downloading\xE2\x80\xA6" : "Download all letters now");
}

// Whole minutes are kept and leftover seconds dropped: 59 gives "under 1 min", as does 0, 3599
// gives "59 min", and 3900 is 65 minutes, shown as "1 h 05 min".
std::string PopupParents::DurationText(int seconds) {
    if (seconds < 60) return "under 1 min";
    const int minutes = seconds / 60;
    if (minutes < 60) return fmt::format("{} min", minutes);
    return fmt::format("{} h {:02} min", minutes / 60, minutes % 60);
}

std::string PopupParents::DownloadText(const ClipDownloadProgress& p, bool withOutcome) {
    using Outcome = ClipDownloadProgress::Outcome;
    // A running pass comes before any outcome, so a result left from an earlier pass cannot hide
    // the live count.
    if (p.running)
        return fmt::format("Downloading\xE2\x80\xA6 {} of {} letters ready", p.ready, p.total);
    // Without withOutcome the result is treated as None, and the text falls through to the plain
    // counts below.
    switch (withOutcome ? p.outcome : Outcome::None) {
        case Outcome::Offline:
            return "No internet. Connect and try again.";
        case Outcome::Failed:
            return fmt::format("{} could not be downloaded. Try again.",
                               Plural(p.failed, "letter", "letters"));
        case Outcome::NoRoom:
            return "Not enough free space on this device.";
        case Outcome::Done:
        case Outcome::None:
            break;
    }
    // "Done" rests on the counts, not on the outcome. The test for a total above 0 keeps an empty
    // list, 0 of 0, from being reported as complete.
    if (p.total > 0 && p.ready >= p.total) return "Done: every letter plays offline.";
    return fmt::format("{} of {} letters ready to play offline", p.ready, p.total);
}
