/*
 * Runs the tracing screen: it picks a form of the page's letter, hands its strokes to the board
 * and answers the board's callbacks with stars, hints and sounds. Open chooses the form and leaves
 * the rest to ShowForm, which the two tabs also use. A finished letter is stored, the board is
 * locked and a celebration runs on a timer; ShowForm, Again and Close each end that celebration
 * early. Refresh rebuilds tabs, marks and stars from the store and the board, so both must be up
 * to date before it is called.
 */
#include "drawing/TracingPage.h"

#include "drawing/DrawingBook.h"
#include "drawing/DrawingSound.h"
#include "drawing/TracingBoard.h"
#include "drawing/TracingProgress.h"
#include "framework/FrameWorkUtility.h"
#include "framework/Palette.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/tween/TweenUi.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
// Made anew for each use; it holds just a reference to the store, so marks are read from the store
// and no copy here can go stale.
TracingProgress Progress() {
    return TracingProgress(Engine::Current()->store());
}
}  // namespace

void TracingPage::Awake() {
    FrameWorkUtility::Bind(btnClose, [this] {
        DrawingSound::Click();
        Close();
    });
    FrameWorkUtility::Bind(btnUpper, [this] {
        DrawingSound::Click();
        ShowForm(true);
    });
    FrameWorkUtility::Bind(btnLower, [this] {
        DrawingSound::Click();
        ShowForm(false);
    });
    FrameWorkUtility::Bind(btnAgain, [this] {
        DrawingSound::Click();
        Again();
    });
    if (TracingBoard* b = board.get()) {
        b->onStrokeDone = [this](int stroke) { StrokeDone(stroke); };
        b->onStrayed = [this](int stroke) { Strayed(stroke); };
        b->onLetterDone = [this] { LetterDone(); };
    }
    FrameWorkUtility::SetActive(view, false, 0);
    FrameWorkUtility::SetActive(celebration, false, 0);
}

// Also false while there is no book, so callers may use StrokesOf's result once this has returned
// true.
bool TracingPage::HasForm(bool upper) const {
    DrawingBook* book = DrawingBook::instance.get();
    return book && book->StrokesOf(page_, upper) != nullptr;
}

void TracingPage::Open(int page) {
    DrawingBook* book = DrawingBook::instance.get();
    if (!book) return;
    page_ = book->Wrap(page);
    if (!HasForm(true) && !HasForm(false)) return;
    open_ = true;
    FrameWorkUtility::SetActive(view, true, 0.15f);
    const LetterData* letter = book->Page(page_);
    const std::string name = letter ? letter->letter : "";
    const bool upperDone = Progress().IsTraced(DrawingBook::TracingGlyph(name, true));
    // The capital comes first unless it is already traced and a small form exists. With "A" traced
    // this opens "a", even when "a" is traced too; a letter with only a capital opens on the
    // capital either way.
    ShowForm(HasForm(true) && !(upperDone && HasForm(false)));
}

void TracingPage::Close() {
    // Stops the timer as well, so it does not run on behind the closed page.
    HideCelebration();
    open_ = false;
    FrameWorkUtility::SetActive(view, false, 0.15f);
}

void TracingPage::ShowForm(bool upper) {
    DrawingBook* book = DrawingBook::instance.get();
    TracingBoard* b = board.get();
    if (!book || !b || !HasForm(upper)) return;
    HideCelebration();
    // upper_ and glyph_ are set before Refresh and the later callbacks, which use them to choose
    // the tab and to name what was traced.
    upper_ = upper;
    const LetterData* letter = book->Page(page_);
    glyph_ = DrawingBook::TracingGlyph(letter ? letter->letter : "", upper);
    // Has to come before Refresh, which takes the number of stars from the board's stroke count.
    b->SetLetter(*book->StrokesOf(page_, upper), letter ? letter->color : Palette::kVividBlue);
    // LetterDone locks the board, so each way back to tracing has to unlock it.
    b->interactable = true;
    if (Text* t = txtHint.get()) t->SetText("Start at the green dot!");
    Refresh();
}

void TracingPage::Again() {
    HideCelebration();
    if (TracingBoard* b = board.get()) {
        // Puts the board back to stroke 0, so the Refresh below puts out all the stars. The stored
        // mark stays, and the tab keeps showing the form as traced.
        b->Restart();
        b->interactable = true;
    }
    if (Text* t = txtHint.get()) t->SetText("Start at the green dot!");
    Refresh();
}

void TracingPage::StrokeDone(int stroke) {
    TracingBoard* b = board.get();
    if (!b) return;
    Log::Progress("Traced stroke " + std::to_string(stroke + 1) + " of " + glyph_);
    DrawingSound::Play(AudioType::RightAnswer);
    // Only this stroke's star is lit, so the earlier ones do not pop again. Strokes without a star
    // slot are skipped.
    if (static_cast<size_t>(stroke) < starsOn.size())
        if (GameObject* star = starsOn[static_cast<size_t>(stroke)].get()) {
            star->SetActive(true);
            PopIn(star->rectTransform());
        }
    // The board has already moved to the next stroke here, so IsDone() is true right after the
    // last one.
    if (Text* t = txtHint.get())
        t->SetText(b->IsDone() ? "You did it!" : "Great! Now the next dot.");
}

void TracingPage::Strayed(int /*stroke*/) {
    if (Text* t = txtHint.get()) t->SetText("Oops! Back to the green dot.");
}

void TracingPage::LetterDone() {
    DrawingBook* book = DrawingBook::instance.get();
    Log::Progress("Traced letter " + glyph_);
    // Stored before the Refresh at the end, which reads the store to show the tab's mark.
    Progress().MarkTraced(glyph_);
    if (book) DrawingSound::PlayClip(book->SoundOf(page_));
    // Keeps the finished letter as it is until ShowForm or Again unlocks the board.
    if (TracingBoard* b = board.get()) b->interactable = false;
    if (Text* t = txtCelebration.get()) t->SetText("Well done! " + glyph_);
    FrameWorkUtility::SetActive(celebration, true, 0.15f);
    if (GameObject* g = boardCelebration.get()) PopIn(g->rectTransform());
    // An older timer left running would hide the new celebration before its 2.5 s are over.
    celebrating_.Stop();
    celebrating_ = StartCoroutine(Celebrate());
    Refresh();
}

Routine TracingPage::Celebrate() {
    co_await Wait(kCelebrationSeconds);
    FrameWorkUtility::SetActive(celebration, false, 0.15f);
}

void TracingPage::HideCelebration() {
    // Without the stop, the waiting coroutine would still wake and hide a celebration shown later.
    celebrating_.Stop();
    FrameWorkUtility::SetActive(celebration, false, 0);
}

void TracingPage::ShowStars(int lit, int count) {
    // The stars of the letter's strokes sit in the middle of their row.
    for (size_t i = 0; i < stars.size(); ++i)
        if (GameObject* slot = stars[i].get()) {
            // Centres the row on 0: three stars sit at -170, 0 and 170, two at -85 and 85. Slots
            // past the count are placed too but stay hidden.
            slot->SetActive(static_cast<int>(i) < count);
            slot->rectTransform()->SetAnchoredPositionX(
                (static_cast<float>(i) - (count - 1) / 2.f) * kStarStep);
        }
    for (size_t i = 0; i < starsOn.size(); ++i)
        if (GameObject* on = starsOn[i].get()) {
            on->SetActive(static_cast<int>(i) < lit);
            on->rectTransform()->SetLocalScale({1, 1});
        }
}

void TracingPage::Refresh() {
    DrawingBook* book = DrawingBook::instance.get();
    TracingBoard* b = board.get();
    const LetterData* letter = book ? book->Page(page_) : nullptr;
    const std::string name = letter ? letter->letter : "";
    const TracingProgress progress = Progress();
    // The members are held by reference, so one loop can serve both tabs without copying the Refs.
    struct Tab {
        bool upper;
        Ref<Button>& button;
        Ref<Image>& body;
        Ref<Text>& caption;
        Ref<GameObject>& mark;
    };
    Tab tabs[] = {{true, btnUpper, imgUpper, txtUpper, markUpper},
                  {false, btnLower, imgLower, txtLower, markLower}};
    for (Tab& tab : tabs) {
        const std::string g = DrawingBook::TracingGlyph(name, tab.upper);
        if (Button* button = tab.button.get()) button->gameObject()->SetActive(HasForm(tab.upper));
        const bool chosen = tab.upper == upper_;
        // The chosen tab is filled; both keep dark letters for contrast.
        if (Image* body = tab.body.get())
            body->color = chosen ? Palette::kVividYellow : Palette::Alpha(Palette::kWhite, 0.8f);
        if (Text* caption = tab.caption.get()) caption->SetText(g);
        if (GameObject* mark = tab.mark.get()) mark->SetActive(progress.IsTraced(g));
    }
    // Strokes are traced in order, so the index of the current one is also the number finished: at
    // current() 2 of 3, the first two stars are lit.
    if (b) ShowStars(b->current(), b->strokeCount());
}
