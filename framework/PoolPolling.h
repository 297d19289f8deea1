#pragma once

#include <deque>
#include <list>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Time.h"

// A pool of components that grows on demand and takes back the handed-out elements that are
// no longer in use, in at most one sweep per frame (on the first take of that frame).
template <class T>
class PoolPolling {
  public:
    explicit PoolPolling(Ref<T> templateElement) : template_(std::move(templateElement)) {}
    virtual ~PoolPolling() = default;

    // Whether a handed-out element is still in use.
    virtual bool IsActive(T* element) = 0;

    T* Get() {
        const int frame = Time::frameCount();
        if (frame != lastCheckFrame) {
            lastCheckFrame = frame;
            Sweep();
        }
        Ref<T> taken;
        while (!pool.empty() && !taken) {
            taken = pool.front();  // an element destroyed meanwhile reads empty and is dropped
            pool.pop_front();
        }
        if (!taken) taken = Ref<T>(CreateCopy());
        T* element = taken.get();
        if (!element) return nullptr;
        if (nodePool.empty()) {
            inuse.push_back(taken);
        } else {
            nodePool.front() = taken;
            inuse.splice(inuse.end(), nodePool, nodePool.begin());
        }
        element->gameObject()->SetActive(true);
        return element;
    }

    size_t FreeCount() const { return pool.size(); }
    size_t InUseCount() const { return inuse.size(); }

  protected:
    // A new element made from the template.
    virtual T* CreateCopy() = 0;

    Ref<T> template_;  // "template" is a keyword

  private:
    void Sweep() {
        for (auto it = inuse.begin(); it != inuse.end();) {
            auto next = std::next(it);
            T* element = it->get();
            if (!element || !IsActive(element)) {
                if (element) {
                    element->gameObject()->SetActive(false);
                    pool.push_back(*it);
                }
                it->reset();
                nodePool.splice(nodePool.end(), inuse, it);
            }
            it = next;
        }
    }

    std::deque<Ref<T>> pool;
    std::list<Ref<T>> inuse;
    std::list<Ref<T>> nodePool;  // spare list nodes
    int lastCheckFrame = -1;
};
