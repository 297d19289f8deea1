#pragma once

#include <functional>

#include "platform/Routine.h"

// A delayed call by routine: `action` runs after `seconds` of game time, unless the component
// that started the routine is gone by then.
inline Routine DelayedAction(float seconds, std::function<void()> action) {
    co_await Wait(seconds);
    if (action) action();
}

// Takes the action out of its slot before running it, so that what the action puts in the
// slot (a new request made by the completion itself) is kept.
inline void RunAndClear(std::function<void()>& slot) {
    std::function<void()> action = std::move(slot);
    slot = nullptr;
    if (action) action();
}
