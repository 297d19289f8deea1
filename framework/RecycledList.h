#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

class GameObject;
class RectTransform;
class ScrollRect;

// A long list in a scroll view whose rows are made only for the entries in view, plus a
// margin: scrolling binds the same rows to other entries. The scroll range comes from the
// count and the row height (the content's height is set here; it carries no layout group).
// Put it on an object after its ScrollRect, so that it follows the scroll in the same frame.
class RecycledList : public Component {
  public:
    // Entries [first, end) of the list.
    struct Window {
        int first = 0, end = 0;
        bool operator==(const Window&) const = default;
    };

    Ref<ScrollRect> scroll;  // its content holds the rows
    float rowHeight = 100;
    float spacing = 0;
    float paddingTop = 0;
    float paddingBottom = 0;
    // Each row is anchored to the content's top edge with this vertical pivot.
    float rowPivotY = 0.5f;
    // Rows kept beyond each edge of the view, so a frame of motion never shows a gap.
    int margin = 2;
    // The name of a row that shows nothing, so that a path names only rows in use.
    std::string spareName = "row";

    // Makes one more row under `parent` (the content); the list grows its pool with it.
    std::function<GameObject*(GameObject* parent)> makeRow;
    // Shows entry `index` on `row` (already placed); also names it.
    std::function<void(GameObject* row, int index)> bindRow;
    // Entries whose object the owner places itself (at EntryPosition); no pooled row for them.
    std::function<bool(int index)> placedByOwner;

    // The entries that need a row: those with part of their height between `viewTop` and
    // `viewBottom` (distances below the content's top edge), widened by `margin` each way.
    static Window VisibleWindow(int count, float rowHeight, float spacing, float paddingTop,
                                float viewTop, float viewBottom, int margin);

    // A new count: the content's height, and every row bound again (the data has changed).
    void SetCount(int count);
    int count() const { return count_; }
    void SetPaddingBottom(float padding);
    // Binds rows to the entries now in view, when the view has moved or the data changed.
    void Refresh();

    // The row showing entry `index`, or null when the entry is out of view.
    GameObject* RowAt(int index) const;
    // The anchored y of entry `index`'s row, as placed under the content.
    float EntryPosition(int index) const;
    // The pivot of entry `index`'s row in the content's local space.
    Vector2 EntryLocalPivot(int index) const;
    // Rows made so far, in use or spare.
    size_t rowsMade() const { return bound_.size() + spare_.size(); }

    void Update() override { Refresh(); }

  private:
    struct Bound {
        int index;
        Ref<GameObject> row;
    };
    RectTransform* Content() const;
    float ContentHeight() const;
    void Place(GameObject* row, int index) const;
    GameObject* TakeSpare();
    void Release(GameObject* row);

    std::vector<Bound> bound_;  // in entry order
    std::vector<Ref<GameObject>> spare_;
    Window window_{-1, -1};
    int count_ = 0;
    bool changed_ = true;
    // The view's edges when last looked at, below the content's top edge: a frame in which
    // nothing moved costs no more than finding them.
    float lastTop_ = 0, lastBottom_ = 0;
    // The view and the content when last looked at, with their world stamps: while neither
    // moves, a frame does not even look.
    const RectTransform* lastView_ = nullptr;
    const RectTransform* lastContent_ = nullptr;
    uint64_t lastViewStamp_ = 0, lastContentStamp_ = 0;
};
