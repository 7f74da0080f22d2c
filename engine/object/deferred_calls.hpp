#pragma once

#include <functional>
#include <vector>

#include "engine/variant/variant.hpp"

namespace engine {

// Where deferred work goes: the frame loop installs a handler that queues a
// callable with its arguments and runs it at its deferred-call point.
// Deferred signal connections post through it.
class DeferredCalls {
public:
    using Handler = std::function<void(Callable, std::vector<Variant>)>;

    // Installs the handler (an empty one removes it); returns the previous.
    static Handler set_handler(Handler handler);
    // Queues the call; false (and nothing queued) when no handler is installed.
    static bool post(Callable callable, std::vector<Variant> args);
};

}  // namespace engine
