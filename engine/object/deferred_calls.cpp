/*
 * Holds one process-wide handler behind a mutex: set_handler swaps it, and post hands it the
 * callable and arguments.
 */
#include "engine/object/deferred_calls.hpp"

#include <mutex>
#include <utility>

namespace engine {

namespace {

struct State {
    std::mutex mutex;
    DeferredCalls::Handler handler;
};

State& state() {
    static State* s = new State();
    return *s;
}

}  // namespace

DeferredCalls::Handler DeferredCalls::set_handler(Handler handler) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return std::exchange(s.handler, std::move(handler));
}

bool DeferredCalls::post(Callable callable, std::vector<Variant> args) {
    Handler handler;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        // Copied under the lock but called after it is released, so the handler may itself call
        // post or set_handler without deadlocking.
        handler = s.handler;
    }
    if (!handler) return false;
    handler(std::move(callable), std::move(args));
    return true;
}

}  // namespace engine
