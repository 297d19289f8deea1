/*
 * Turns pointer events into progress along one stroke at a time and passes that progress on to the
 * picture. A new letter, a restart, a stray and a finished stroke all go through BeginStroke,
 * which replaces the follower, redraws the picture and places the dots. A press sets pressed_,
 * drags then move the follower and lengthen the ink, and the drag or lift that reaches the end
 * calls Finished. Once current_ equals strokeCount() there is no follower, so pointer events do
 * nothing until a stroke is begun again.
 */
#include "drawing/TracingBoard.h"

#include <cmath>
#include <string>

#include "framework/Palette.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

void TracingBoard::Awake() {
    if (RawImage* raw = rawImage.get()) raw->texture = picture_.texture();
}

void TracingBoard::Update() {
    if (current_ >= static_cast<int>(startDots.size()) || pressed_) return;
    if (GameObject* dot = startDots[static_cast<size_t>(current_)].get()) {
        // The scale swings between 0.9 and 1.1, one beat taking 2*pi/5, about 1.26 s. It holds
        // still while the finger is down.
        const float beat = 1.f + 0.1f * std::sin(Time::time() * 5.f);
        dot->rectTransform()->SetLocalScale({beat, beat});
    }
}

void TracingBoard::SetLetter(const std::vector<Stroke>& strokes, Color ink) {
    strokes_ = strokes;
    // Strokes past the limit are dropped before the picture gets them, so the picture and the
    // follower work from the same list.
    if (strokes_.size() > static_cast<size_t>(kMaxStrokes)) strokes_.resize(kMaxStrokes);
    picture_.SetLetter(strokes_, ink);
    if (RawImage* raw = rawImage.get()) raw->texture = picture_.texture();
    BeginStroke(0);
}

void TracingBoard::Restart() {
    if (strokes_.empty()) return;
    BeginStroke(0);
}

void TracingBoard::ShowDone() {
    pressed_ = false;
    current_ = strokeCount();
    follower_.reset();
    picture_.Show(current_, 0);
    PlaceDots();
}

void TracingBoard::BeginStroke(int index) {
    pressed_ = false;
    current_ = index;
    follower_.reset();
    // Finished also calls this with index equal to strokeCount(); the follower then stays null and
    // the picture shows the whole letter inked.
    if (index < strokeCount())
        follower_ =
            std::make_unique<StrokeFollower>(strokes_[static_cast<size_t>(index)], kTolerance);
    picture_.Show(current_, 0);
    PlaceDots();
}

// The current stroke's dot is large and green; the later ones small and grey, and left out
// where they would hide the current one (strokes that start at one point, as in A).
void TracingBoard::PlaceDots() {
    RectTransform* rt = rectTransform();
    const Rect r = rt->rect();
    for (size_t i = 0; i < startDots.size(); ++i) {
        GameObject* dot = startDots[i].get();
        if (!dot) continue;
        const int stroke = static_cast<int>(i);
        bool show = stroke >= current_ && stroke < strokeCount();
        if (show && stroke > current_) {
            // front() needs each stroke to hold at least one point.
            const Vector2 a = strokes_[i].front(),
                          b = strokes_[static_cast<size_t>(current_)].front();
            if (std::hypot(a.x - b.x, a.y - b.y) < 0.07f) show = false;
        }
        dot->SetActive(show);
        if (!show) continue;
        const Vector2 p = strokes_[i].front();
        // The box has its origin at the top left with y down, the anchored position is taken from
        // the centre with y up. On a 400 by 400 board the point (0.25, 0.25) lands at (-100, 100).
        dot->rectTransform()->SetAnchoredPosition(
            {(p.x - 0.5f) * r.width, (0.5f - p.y) * r.height});
        const bool now = stroke == current_;
        dot->rectTransform()->SetLocalScale(now ? Vector2{1, 1} : Vector2{0.7f, 0.7f});
        if (i < startDotImages.size())
            if (Image* img = startDotImages[i].get())
                img->color = now ? Palette::kVividGreen : Palette::kGrey;
        if (i < startNumbers.size())
            if (Text* t = startNumbers[i].get()) {
                t->SetText(std::to_string(stroke + 1));
                t->color = now ? Palette::kWhite : Palette::kInk;
            }
    }
}

// Only y is flipped, as the normalized point has y up; ToReference flips it back.
Vector2 TracingBoard::ToBox(Vector2 refPos) const {
    const Vector2 n = rectTransform()->NormalizedPoint(refPos);
    return {n.x, 1 - n.y};
}

Vector2 TracingBoard::ToReference(Vector2 box) const {
    RectTransform* rt = rectTransform();
    const Rect r = rt->rect();
    return rt->TransformPoint({r.x + box.x * r.width, r.y + (1 - box.y) * r.height});
}

void TracingBoard::OnPointerDown(PointerEventData& e) {
    if (!interactable || !follower_) return;
    // Read before Down, which may set the progress back to the start; the comparison below needs
    // the old value.
    const float before = follower_->Reached();
    pressed_ = follower_->Down(ToBox(e.position));
    if (!pressed_) return;
    // Begun again at the start dot after a lift: what was traced before no longer counts.
    if (follower_->Reached() < before)
        picture_.Show(current_, follower_->Reached());
    else
        picture_.Extend(follower_->Reached());
}

void TracingBoard::OnDrag(PointerEventData& e) {
    if (!pressed_ || !follower_) return;
    switch (follower_->Move(ToBox(e.position))) {
        case StrokeFollower::State::Done:
            picture_.Extend(follower_->Length());
            Finished();
            break;
        case StrokeFollower::State::Strayed: {
            // Further drags of the same press are ignored; the finger has to lift and go down on
            // the start dot again.
            pressed_ = false;
            const int stroke = current_;
            BeginStroke(current_);
            if (onStrayed) onStrayed(stroke);
            break;
        }
        default:
            picture_.Extend(follower_->Reached());
            break;
    }
}

void TracingBoard::OnPointerUp(PointerEventData& e) {
    if (!pressed_ || !follower_) return;
    pressed_ = false;
    if (follower_->Up(ToBox(e.position)) == StrokeFollower::State::Done) {
        picture_.Extend(follower_->Length());
        Finished();
    }
}

void TracingBoard::Finished() {
    pressed_ = false;
    // Kept because BeginStroke moves current_ on, while the listener must be told the stroke just
    // traced.
    const int done = current_;
    BeginStroke(current_ + 1);
    // The board has already moved on when the listeners run, so a handler that asks IsDone() after
    // the last stroke gets true. IsDone() is asked again after onStrokeDone, so a handler that
    // restarts the letter there also stops onLetterDone.
    if (onStrokeDone) onStrokeDone(done);
    if (IsDone() && onLetterDone) onLetterDone();
}
