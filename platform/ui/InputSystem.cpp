/*
 * Turns queued input into key state and handler calls. Process takes the whole queue and delivers
 * it in order; a press picks its receivers by hit-testing and stores them in pointers_ under the
 * pointer's id, and later moves and the release go to those stored receivers instead of whatever
 * lies under the pointer. The entry exists from press to release, and events for an id without one
 * are ignored.
 */
#include "platform/ui/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace {
bool Live(const Component* c) {
    return c && c->isActiveAndEnabled();
}

// The first active, enabled component implementing I, from `go` up through its ancestors.
template <class I>
Component* FindHandler(GameObject* go) {
    for (GameObject* g = go; g; g = g->parent())
        for (auto& c : g->components())
            if (Live(c.get()) && dynamic_cast<I*>(c.get())) return c.get();
    return nullptr;
}

template <class I>
I* As(const Ref<Component>& r) {
    // Liveness is tested again at delivery, because a receiver may have been disabled or destroyed
    // since the press.
    Component* c = r.get();
    return Live(c) ? dynamic_cast<I*>(c) : nullptr;
}

Ref<Component> RefOf(Component* c) {
    return c ? Ref<Component>(c) : Ref<Component>();
}

bool TakesTouch(const GameObject* go, Vector2 p) {
    for (auto& c : go->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget && g->enabled())
            return go->rectTransform() && go->rectTransform()->WorldRect().Contains(p);
    return false;
}

// Depth first in drawing order; the last hit is the top-most.
void Walk(GameObject* go, Vector2 p, GameObject*& hit) {
    if (!go->activeSelf() || go->IsDestroyed()) return;
    // This loop runs before the object's own hit test, so a group or mask that refuses the point
    // removes the object along with its whole subtree.
    for (auto& c : go->components()) {
        if (!c->enabled()) continue;
        if (c->role() == Component::Role::CanvasGroup &&
            !static_cast<const CanvasGroup*>(c.get())->blocksRaycasts)
            return;
        if (c->role() == Component::Role::RectMask && go->rectTransform() &&
            !go->rectTransform()->WorldRect().Contains(p))
            return;
    }
    // Overwrites any earlier hit; children are walked afterwards and so win over their parent.
    if (TakesTouch(go, p)) hit = go;
    for (size_t i = 0; i < go->children().size(); ++i) Walk(go->Child(i), p, hit);
}

}  // namespace

void InputSystem::QueuePointerDown(Vector2 refPos, int id) {
    queue_.push_back({EventType::Down, refPos, id});
}
void InputSystem::QueuePointerMove(Vector2 refPos, int id) {
    queue_.push_back({EventType::Move, refPos, id});
}
void InputSystem::QueuePointerUp(Vector2 refPos, int id) {
    queue_.push_back({EventType::Up, refPos, id});
}
void InputSystem::QueueKey(KeyCode key, bool down) {
    queue_.push_back({EventType::Key, {}, 0, key, down});
}

std::vector<GameObject*> InputSystem::SortedRoots() {
    std::vector<GameObject*> roots;
    if (Engine* e = Engine::Current()) e->ForEachRoot([&](GameObject* r) { roots.push_back(r); });
    // Must be a stable sort, so that roots with equal orders keep their scene order.
    std::stable_sort(roots.begin(), roots.end(), [](GameObject* a, GameObject* b) {
        return Canvas::SortingOrderOf(a) < Canvas::SortingOrderOf(b);
    });
    return roots;
}

GameObject* InputSystem::Raycast(Vector2 refPos) const {
    GameObject* hit = nullptr;
    for (GameObject* r : SortedRoots()) Walk(r, refPos, hit);
    return hit;
}

void InputSystem::Process() {
    // Emptied on each call, so GetKeyDown and GetKeyUp report a change only until the next
    // Process.
    down_.clear();
    up_.clear();
    LayoutRebuilder::RebuildAll();
    // Handlers may queue more input; that waits for the next frame.
    std::vector<Event> events;
    events.swap(queue_);
    for (const Event& ev : events) {
        switch (ev.type) {
            case EventType::Down:
                OnDown(ev.pos, ev.id);
                break;
            case EventType::Move:
                OnMove(ev.pos, ev.id);
                break;
            case EventType::Up:
                OnUp(ev.pos, ev.id);
                break;
            case EventType::Key:
                OnKey(ev.key, ev.down);
                break;
        }
    }
}

void InputSystem::OnKey(KeyCode key, bool down) {
    if (down) {
        // A repeated down for a key already held does not count as a new press, and a release
        // without a press is dropped below.
        if (held_.insert(key).second) down_.insert(key);
    } else if (held_.erase(key)) {
        up_.insert(key);
    }
}

void InputSystem::OnDown(Vector2 pos, int id) {
    // The old press ends at its last known position, so its receivers get their release before the
    // id is reused.
    if (pointers_.count(id)) OnUp(pointers_[id].data.position, id);  // a lost release
    Pointer p;
    p.data = {pos, pos, {0, 0}, id};
    GameObject* hit = Raycast(pos);
    if (hit) {
        p.up = RefOf(FindHandler<IPointerUpHandler>(hit));
        p.click = RefOf(FindHandler<IPointerClickHandler>(hit));
        // Begin, drag and end go to one object: the nearest that handles any of them.
        for (GameObject* g = hit; g && !p.drag; g = g->parent())
            for (auto& c : g->components())
                if (Live(c.get()) && (dynamic_cast<IDragHandler*>(c.get()) ||
                                      dynamic_cast<IBeginDragHandler*>(c.get()))) {
                    p.drag = RefOf(c.get());
                    break;
                }
    }
    // Stored before the handlers run, so IsPointerPressed is already true inside them and their
    // changes to the event data are kept for later events.
    Pointer& slot = pointers_[id] = p;
    if (auto* h = As<IInitializePotentialDragHandler>(slot.drag))
        h->OnInitializePotentialDrag(slot.data);
    if (hit)
        if (auto* h = dynamic_cast<IPointerDownHandler*>(FindHandler<IPointerDownHandler>(hit)))
            h->OnPointerDown(slot.data);
}

void InputSystem::OnMove(Vector2 pos, int id) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;  // hovering is not tracked
    Pointer& p = it->second;
    // Measured from the previous event, so the first OnDrag gets only the latest step, not the
    // whole way from the press.
    p.data.delta = pos - p.data.position;
    p.data.position = pos;
    // The distance must exceed the threshold: from a press at (0, 0), a move to (6, 8) is exactly
    // 10 and still a press, while (6, 9) starts a drag. Without a drag receiver the press stays
    // eligible for a click however far it moves.
    if (!p.dragging && p.drag && Vector2::Distance(pos, p.data.pressPosition) > kDragThreshold) {
        p.dragging = true;
        p.eligibleForClick = false;
        if (auto* h = As<IBeginDragHandler>(p.drag)) h->OnBeginDrag(p.data);
    }
    // The move that begins a drag also delivers its first OnDrag.
    if (p.dragging)
        if (auto* h = As<IDragHandler>(p.drag)) h->OnDrag(p.data);
}

void InputSystem::OnUp(Vector2 pos, int id) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // A release at a new point counts as a move first, so it can still start a drag or deliver the
    // last step of one.
    if (pos != it->second.data.position) OnMove(pos, id);
    // Copied and erased before the callbacks, which therefore see the pointer as no longer
    // pressed.
    Pointer p = it->second;
    pointers_.erase(it);
    p.data.delta = {0, 0};
    if (auto* h = As<IPointerUpHandler>(p.up)) h->OnPointerUp(p.data);
    if (p.eligibleForClick && p.click) {
        // A click needs the release to lead to the same handler as the press; the two may hit
        // different children of one button. The test runs after OnPointerUp, so it sees what that
        // handler changed.
        GameObject* hit = Raycast(pos);
        Component* under = hit ? FindHandler<IPointerClickHandler>(hit) : nullptr;
        if (under && under == p.click.get())
            if (auto* h = As<IPointerClickHandler>(p.click)) h->OnPointerClick(p.data);
    }
    // Starting a drag cancels the click, so a release delivers a click or an end of drag, not
    // both.
    if (p.dragging)
        if (auto* h = As<IEndDragHandler>(p.drag)) h->OnEndDrag(p.data);
}
