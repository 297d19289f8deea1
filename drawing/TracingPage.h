#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;
class TracingBoard;

// Tracing a letter page's letter, its capital and its small form each on a tab: every stroke
// traced gives a sound and a star, the whole letter a small celebration and the letter's sound.
// What is traced is kept (TracingProgress).
class TracingPage : public Component {
  public:
    Ref<CanvasGroup> view;
    Ref<TracingBoard> board;
    Ref<Button> btnClose;
    Ref<Button> btnUpper;
    Ref<Button> btnLower;
    Ref<Button> btnAgain;
    Ref<Image> imgUpper;  // the tabs' bodies: the chosen one is filled
    Ref<Image> imgLower;
    Ref<Text> txtUpper;
    Ref<Text> txtLower;
    Ref<GameObject> markUpper;  // shown on a tab whose form is traced
    Ref<GameObject> markLower;
    Ref<Text> txtHint;
    std::vector<Ref<GameObject>> stars;    // one slot per stroke
    std::vector<Ref<GameObject>> starsOn;  // the lit star in each slot
    Ref<CanvasGroup> celebration;
    Ref<GameObject> boardCelebration;
    Ref<Text> txtCelebration;

    // How long the celebration stays before it goes by itself.
    static constexpr float kCelebrationSeconds = 2.5f;
    // The distance between two stars of the row.
    static constexpr float kStarStep = 170;

    void Awake() override;

    // Opens on the page's letter, on the first of its forms not yet traced.
    void Open(int page);
    void Close();
    // Shows one form to trace: the capital or the small letter.
    void ShowForm(bool upper);
    void Again();
    bool IsOpen() const { return open_; }
    bool IsUpper() const { return upper_; }
    bool HasForm(bool upper) const;
    bool IsCelebrating() const { return celebrating_.IsRunning(); }
    // The letter being traced ("A" or "a").
    const std::string& glyph() const { return glyph_; }

  private:
    void StrokeDone(int stroke);
    void Strayed(int stroke);
    void LetterDone();
    void Refresh();
    void ShowStars(int lit, int count);
    void HideCelebration();
    Routine Celebrate();

    int page_ = 0;
    bool open_ = false;
    bool upper_ = true;
    std::string glyph_;
    RoutineHandle celebrating_;
};
