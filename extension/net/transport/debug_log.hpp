#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "extension/net/transport/debug_event.hpp"

namespace vx {

// The debug-event facade of the network layer. Events go to at most one
// subscriber and are dropped when none is installed; nothing depends on
// them. The subscriber may be called from any thread, concurrently.
using DebugSubscriber = std::function<void(const DebugEvent&)>;

// Installs the subscriber (an empty function removes it) and returns the
// previous one.
DebugSubscriber set_debug_subscriber(DebugSubscriber subscriber);

bool debug_events_enabled();

void emit_debug(DebugLevel level, std::string message, std::initializer_list<DebugField> fields = {});

// "trace", "debug", "info", "warning" or "error".
std::string_view debug_level_name(DebugLevel level);

}  // namespace vx
