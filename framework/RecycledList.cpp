/*
 * Works out which entries of a long list are in view and binds pooled rows to them. Refresh, run
 * from Update and SetCount, measures the view in the content's space, turns the edges into an
 * index window, frees the rows that left it and gives them to entries that came in. Row positions
 * follow from the index alone, so the code never asks a layout for them.
 */
#include "framework/RecycledList.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

// With 100-high rows, no spacing or padding, and a view from 250 to 600, first is floor(1.5) + 1 =
// 2 and end is 6; a margin of 2 widens that to [0, 8).
RecycledList::Window RecycledList::VisibleWindow(int count, float rowHeight, float spacing,
                                                 float paddingTop, float viewTop, float viewBottom,
                                                 int margin) {
    if (count <= 0) return {0, 0};
    const float step = rowHeight + spacing;
    // Avoids dividing by zero: without a positive step every entry counts as visible.
    if (!(step > 0)) return {0, count};
    // Entry i spans [paddingTop + i * step, paddingTop + i * step + rowHeight).
    const double first = std::floor((viewTop - paddingTop - rowHeight) / step) + 1;
    const double end = std::ceil((viewBottom - paddingTop) / step);
    auto clamp = [count](double v) {
        return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(count)));
    };
    Window w{clamp(first - margin), clamp(end + margin)};
    // Refresh sizes its vectors by end - first, which must not go negative.
    w.first = std::min(w.first, w.end);
    return w;
}

RectTransform* RecycledList::Content() const {
    ScrollRect* s = scroll.get();
    return s ? s->content.get() : nullptr;
}

float RecycledList::ContentHeight() const {
    const float rows = static_cast<float>(count_) * rowHeight +
                       static_cast<float>(std::max(0, count_ - 1)) * spacing;
    return paddingTop + rows + paddingBottom;
}

// With height 100, spacing 10, top padding 20 and pivot 0.5, entry 2 starts 240 down and its pivot
// sits at -290.
float RecycledList::EntryPosition(int index) const {
    const float top = paddingTop + static_cast<float>(index) * (rowHeight + spacing);
    return -top - (1 - rowPivotY) * rowHeight;
}

Vector2 RecycledList::EntryLocalPivot(int index) const {
    RectTransform* c = Content();
    const float contentTop = c ? c->rect().yMax() : 0;
    return {0, contentTop + EntryPosition(index)};
}

void RecycledList::Place(GameObject* row, int index) const {
    RectTransform* rt = row->rectTransform();
    if (!rt) return;
    // Both vertical anchors sit on the top edge, so the size delta's y is the row's whole height;
    // the horizontal layout is kept.
    rt->SetAnchors({rt->anchorMin().x, 1}, {rt->anchorMax().x, 1});
    rt->SetPivot({rt->pivot().x, rowPivotY});
    rt->SetSizeDelta({rt->sizeDelta().x, rowHeight});
    rt->SetAnchoredPositionY(EntryPosition(index));
}

void RecycledList::SetCount(int count) {
    count_ = std::max(0, count);
    if (RectTransform* c = Content()) c->SetHeight(ContentHeight());
    // Makes Refresh rebind even rows that keep their index, and stays set until a Refresh gets
    // through.
    changed_ = true;
    Refresh();
}

void RecycledList::SetPaddingBottom(float padding) {
    // ScrollInsetPadding calls this every frame. Entries are placed from the top, so no row needs
    // binding again.
    if (padding == paddingBottom) return;
    paddingBottom = padding;
    if (RectTransform* c = Content()) c->SetHeight(ContentHeight());
}

GameObject* RecycledList::TakeSpare() {
    while (!spare_.empty()) {
        GameObject* row = spare_.back().get();
        spare_.pop_back();
        if (row) {
            row->SetActive(true);
            return row;
        }
    }
    RectTransform* c = Content();
    return makeRow && c ? makeRow(c->gameObject()) : nullptr;
}

void RecycledList::Release(GameObject* row) {
    row->SetActive(false);
    row->SetName(spareName);
    spare_.emplace_back(row);
}

// The binary search relies on bound_ being in index order, as Refresh builds it. Entries placed by
// the owner are not in it and give null.
GameObject* RecycledList::RowAt(int index) const {
    auto it = std::lower_bound(bound_.begin(), bound_.end(), index,
                               [](const Bound& b, int i) { return b.index < i; });
    return it != bound_.end() && it->index == index ? it->row.get() : nullptr;
}

void RecycledList::Refresh() {
    RectTransform* c = Content();
    ScrollRect* s = scroll.get();
    if (!c || !s) return;
    RectTransform* view = s->viewport ? s->viewport.get() : s->rectTransform();
    // Neither moved: the edges below are what they were.
    const uint64_t viewStamp = view->WorldStamp(), contentStamp = c->WorldStamp();
    if (!changed_ && view == lastView_ && c == lastContent_ && viewStamp == lastViewStamp_ &&
        contentStamp == lastContentStamp_)
        return;
    lastView_ = view;
    lastContent_ = c;
    lastViewStamp_ = viewStamp;
    lastContentStamp_ = contentStamp;
    // The view's top and bottom edges as distances below the content's top edge.
    const Rect r = view->rect();
    const float contentTop = c->rect().yMax();
    const float top = contentTop - c->InverseTransformPoint(view->TransformPoint({0, r.yMax()})).y;
    const float bottom = contentTop - c->InverseTransformPoint(view->TransformPoint({0, r.y})).y;
    // The stamps can change while the edges do not, as when view and content move together.
    if (!changed_ && top == lastTop_ && bottom == lastBottom_) return;
    lastTop_ = top;
    lastBottom_ = bottom;
    const Window w =
        VisibleWindow(count_, rowHeight, spacing, paddingTop, top, bottom, std::max(0, margin));
    // Scrolling within a row often leaves the window as it was. A changed placedByOwner answer is
    // therefore noticed only when the window moves or SetCount runs.
    if (!changed_ && w == window_) return;
    auto owned = [this](int i) { return placedByOwner && placedByOwner(i); };

    // Rows that keep their entry stay as they are; the others become spare first, so that an
    // entry coming into view takes a row that has just left it.
    std::vector<Bound> next;
    next.reserve(static_cast<size_t>(w.end - w.first));
    std::vector<GameObject*> kept(static_cast<size_t>(w.end - w.first), nullptr);
    for (Bound& b : bound_) {
        GameObject* row = b.row.get();
        if (!row) continue;
        if (b.index >= w.first && b.index < w.end && !owned(b.index))
            kept[static_cast<size_t>(b.index - w.first)] = row;
        else
            Release(row);
    }
    for (int i = w.first; i < w.end; ++i) {
        if (owned(i)) continue;
        GameObject* row = kept[static_cast<size_t>(i - w.first)];
        const bool fresh = row == nullptr;
        if (fresh) row = TakeSpare();
        if (!row) continue;
        // A kept row already shows its entry, so it is bound again only when the data changed.
        if (fresh || changed_) {
            Place(row, i);
            if (bindRow) bindRow(row, i);
        }
        next.push_back({i, Ref<GameObject>(row)});
    }
    // bindRow has run before this point, so a RowAt call made from it still searches the previous
    // bindings.
    bound_ = std::move(next);
    window_ = w;
    changed_ = false;
}
