#pragma once

#include <functional>

// Takes the action out of its slot before running it, so that what the action puts in the
// slot (a new request made by the completion itself) is kept.
inline void RunAndClear(std::function<void()>& slot) {
    std::function<void()> action = std::move(slot);
    slot = nullptr;
    if (action) action();
}
