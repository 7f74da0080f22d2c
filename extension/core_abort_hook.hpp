#pragma once

// Gives the engine boundary the message and source place of the game core's
// abort, so an aborted engine call is reported as "Class::method: message"
// at the place the core raised it. The engine cannot know the core's types
// (it includes nothing of the core), hence a describer the library adds.

#include <exception>

#include "core/util/abort.hpp"
#include "engine/object/engine_boundary.hpp"

namespace vx {

inline bool describe_core_abort(const std::exception& exception, engine::ExceptionDetails& details) {
    const auto* abort = dynamic_cast<const CoreAbort*>(&exception);
    if (!abort) return false;
    details.message = abort->message();
    details.file = abort->file();
    details.line = abort->line();
    return true;
}

inline void install_core_abort_hook() {
    engine::EngineBoundary::add_exception_describer(&describe_core_abort);
}

inline void remove_core_abort_hook() {
    engine::EngineBoundary::remove_exception_describer(&describe_core_abort);
}

}  // namespace vx
