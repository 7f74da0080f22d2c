/*
 * Turns a message and source position into a thrown CoreAbort.
 */
#include "core/util/abort.hpp"

#include <utility>

namespace vx {

// The base copies message before message_ moves from it, because bases initialise first.
CoreAbort::CoreAbort(std::string message, std::string file, int line)
    : std::runtime_error(message), message_(std::move(message)), file_(std::move(file)), line_(line) {}

void core_abort(std::string message, std::string file, int line) {
    throw CoreAbort(std::move(message), std::move(file), line);
}

}  // namespace vx
