#pragma once

#include <memory>
#include <vector>

#include "platform/tween/TweenCore.h"

// The state behind a Sequence: children placed on a timeline, played forwards. A child
// starts when the sequence's time reaches its place and is handed exactly the time past it,
// so time left over by one step carries into the next within the same frame.
class SequenceCore : public TweenCore {
  public:
    SequenceCore() { ease = Ease::Linear; }

    // Places `child` at `at` seconds; the sequence lasts at least until the child's end.
    void Insert(double at, std::shared_ptr<TweenCore> child);
    // The end of the timeline so far (where Append puts the next child).
    double end() const { return end_; }
    // Where the last child, callback or interval placed begins (where Join puts the next one).
    double lastStart() const { return lastStart_; }
    void AppendInterval(double seconds);

    bool Targets(const Object* target) const override;
    bool TargetsGone() const override;
    void Rewind() override;
    void Release() override;

  protected:
    void Render(double loopTime, int loopIndex) override;
    void RenderEnd(int loopIndex) override;
    void OnLoopRestart() override;

  private:
    struct Item {
        double at;
        std::shared_ptr<TweenCore> core;
    };
    void Play(double to, bool toEnd);
    void ExtendTo(double t);

    std::vector<Item> items_;  // by start time, ties in the order they were placed
    double end_ = 0;
    double lastStart_ = 0;
    double played_ = 0;  // the timeline position reached in the current loop
};
