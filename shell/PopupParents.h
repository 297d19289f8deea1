#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/PopupBase.h"
#include "platform/Ref.h"

class Button;
class Image;
class Text;
class TracedLetters;
struct ClipDownloadProgress;
struct LocalDateTime;

// The parents' corner, opened from the main menu behind the grown-ups' gate: what the child
// has met, answered and traced, the time played this week, the reminders switch and the
// download of every letter for offline play. It reads the stored records each time it opens;
// the download goes on when it closes.
class PopupParents : public PopupBase {
  public:
    struct Letter {
        std::string name;  // "A"
        int clip = 0;      // its clip's record number
    };
    std::vector<Letter> letters;
    std::shared_ptr<const TracedLetters> traced;  // none: nothing traced yet

    Ref<Button> btnBack;
    Ref<Text> txtMet;
    std::vector<Ref<Image>> metTiles;  // one per letter, in `letters` order
    std::vector<Ref<Text>> metNames;
    Ref<Text> txtQuiz;
    std::vector<Ref<Text>> quizRight;  // one per letter
    std::vector<Ref<Text>> quizWrong;
    Ref<Text> txtTraced;
    Ref<Text> txtTracedList;
    Ref<Text> txtTime;
    std::vector<Ref<Image>> dayBars;  // the last seven days, oldest first
    std::vector<Ref<Text>> dayNames;
    Ref<Button> btnReminders;
    Ref<Image> imgReminders;
    Ref<Text> txtReminders;
    Ref<Button> btnDownload;
    Ref<Text> txtDownloadCaption;
    Ref<Image> imgDownloadBar;
    Ref<Text> txtDownload;

    static constexpr float kDayBarHeight = 100;  // the bar of the longest day

    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    bool OnBack() override;
    void Update() override;

    void Close();
    void ToggleReminders();
    void DownloadAll();
    // What the corner shows; the flows and tests read the same texts.
    void Refresh();

    // "12 min", "1 h 05 min", "under 1 min".
    static std::string DurationText(int seconds);
    // The download line for `progress`; how the last pass ended only `withOutcome`.
    static std::string DownloadText(const ClipDownloadProgress& progress, bool withOutcome);

  private:
    void ShowRecords();
    void ShowReminders();
    void ShowDownload();
    void ShowWeek(const LocalDateTime& now);
    bool shown_ = false;
    bool asked_ = false;  // a grown-up has asked for the download here
};
