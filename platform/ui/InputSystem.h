#pragma once

#include <map>
#include <set>
#include <vector>

#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/ui/KeyCode.h"
#include "platform/ui/PointerEventData.h"

class Component;
class GameObject;

// Pointer and key input. Back-ends queue events in reference space; the engine's input phase
// calls Process, which rebuilds the layouts and then delivers the events in order, hit-testing
// each one against the objects as they are at that moment.
class InputSystem {
  public:
    // Movement from the press beyond which a press becomes a drag (reference units).
    static constexpr float kDragThreshold = 10;

    void QueuePointerDown(Vector2 refPos, int id = 0);
    void QueuePointerMove(Vector2 refPos, int id = 0);
    void QueuePointerUp(Vector2 refPos, int id = 0);
    void QueueKey(KeyCode key, bool down);
    // A press and release at one point, delivered in the same frame.
    void QueueTap(Vector2 refPos, int id = 0) {
        QueuePointerDown(refPos, id);
        QueuePointerUp(refPos, id);
    }

    void Process();

    bool GetKey(KeyCode key) const { return held_.count(key) > 0; }
    bool GetKeyDown(KeyCode key) const { return down_.count(key) > 0; }
    bool GetKeyUp(KeyCode key) const { return up_.count(key) > 0; }

    bool IsPointerPressed(int id = 0) const { return pointers_.count(id) > 0; }

    // The top-most object under the point with an active, enabled raycast-target graphic, not
    // inside a group that takes no touches nor clipped away by a RectMask2D.
    GameObject* Raycast(Vector2 refPos) const;
    // Roots of the loaded scenes in drawing order (ascending Canvas sorting order, stable).
    static std::vector<GameObject*> SortedRoots();

  private:
    enum class EventType { Down, Move, Up, Key };
    struct Event {
        EventType type;
        Vector2 pos;
        int id = 0;
        KeyCode key = KeyCode::Escape;
        bool down = false;
    };
    struct Pointer {
        PointerEventData data;
        Ref<Component> up;     // receives the release
        Ref<Component> click;  // must be found again under the release for a click
        Ref<Component> drag;   // receives begin/drag/end once the threshold is passed
        bool dragging = false;
        bool eligibleForClick = true;
    };

    void OnDown(Vector2 pos, int id);
    void OnMove(Vector2 pos, int id);
    void OnUp(Vector2 pos, int id);
    void OnKey(KeyCode key, bool down);

    std::vector<Event> queue_;
    std::map<int, Pointer> pointers_;
    std::set<KeyCode> held_, down_, up_;
};
