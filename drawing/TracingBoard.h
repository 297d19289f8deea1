#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "content/StrokeSet.h"
#include "drawing/StrokeFollower.h"
#include "drawing/TracingPicture.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/ui/PointerHandlers.h"

class GameObject;
class Image;
class RawImage;
class Text;

// The square on which a letter is traced, stroke by stroke in writing order: the finger goes
// down on the numbered start dot and follows the dotted guide to its end. Straying from the
// guide starts that stroke again.
class TracingBoard : public Component,
                     public IPointerDownHandler,
                     public IDragHandler,
                     public IPointerUpHandler {
  public:
    using Stroke = std::vector<Vector2>;

    Ref<RawImage> rawImage;
    // One start dot per stroke a letter may have, each with its number.
    std::vector<Ref<GameObject>> startDots;
    std::vector<Ref<Image>> startDotImages;
    std::vector<Ref<Text>> startNumbers;
    bool interactable = true;
    std::function<void(int stroke)> onStrokeDone;
    std::function<void(int stroke)> onStrayed;
    std::function<void()> onLetterDone;

    // How far from the guide the finger may be, as a part of the board's side: generous, for
    // small fingers that wobble.
    static constexpr float kTolerance = 0.08f;
    static constexpr int kMaxStrokes = StrokeSet::kMaxStrokes;

    void Awake() override;
    // The current start dot beats gently, so a child sees where to begin.
    void Update() override;

    // A new letter to trace from its first stroke.
    void SetLetter(const std::vector<Stroke>& strokes, Color ink);
    // Starts the letter again.
    void Restart();
    // Shows the letter already traced (every stroke in colour, no guide).
    void ShowDone();

    int current() const { return current_; }
    int strokeCount() const { return static_cast<int>(strokes_.size()); }
    bool IsDone() const { return !strokes_.empty() && current_ >= strokeCount(); }
    const std::vector<Stroke>& strokes() const { return strokes_; }
    const StrokeFollower* follower() const { return follower_.get(); }
    const TracingPicture& picture() const { return picture_; }

    // Between the reference space and the letter box (0..1, y down) of the board.
    Vector2 ToBox(Vector2 refPos) const;
    Vector2 ToReference(Vector2 box) const;

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

  private:
    void BeginStroke(int index);
    void PlaceDots();
    void Finished();

    std::vector<Stroke> strokes_;
    std::unique_ptr<StrokeFollower> follower_;
    int current_ = 0;
    bool pressed_ = false;
    TracingPicture picture_;
};
