#pragma once

#include <functional>

#include "platform/Dispatcher.h"

// Wraps a handler of an SDK event that may be raised on any thread: the wrapper only posts
// the call, with copies of its arguments, to the main-thread dispatcher, which runs it at
// the next frame in the order posted.
template <class... Args, class F>
std::function<void(Args...)> OnMainThread(Dispatcher& dispatcher, F handler) {
    Dispatcher* d = &dispatcher;
    return [d, handler](Args... args) { d->Post([handler, args...] { handler(args...); }); };
}
