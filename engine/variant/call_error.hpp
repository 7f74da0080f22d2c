#pragma once

#include <string>

namespace engine {

// The outcome of a dynamic call (by name, through a Callable, a property
// accessor or a signal): OK, or what stopped it. A refused or failed call
// has already been reported on the engine's error output when it reaches
// the caller; `message` repeats that text for callers and tests.
struct CallError {
    enum Kind {
        OK,
        INVALID_METHOD,      // the class has no such method, or the callable is null
        INVALID_ARGUMENT,    // an argument could not be converted
        TOO_MANY_ARGUMENTS,
        TOO_FEW_ARGUMENTS,
        INSTANCE_IS_NULL,    // the target object does not exist (any more)
        INSTANCE_BUSY,       // the instance is borrowed by a call in progress
        METHOD_FAILED,       // the method ran and aborted; the boundary caught it
    };

    Kind kind = OK;
    int argument = -1;  // the 0-based argument for INVALID_ARGUMENT
    std::string message;

    bool ok() const { return kind == OK; }
};

}  // namespace engine
