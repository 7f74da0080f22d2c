/*
 * Keeps one error at a time: an empty answer from the world leaves the held text alone, and taking
 * it empties the latch.
 */
#include "extension/e2e/server_error_latch.hpp"

#include <utility>

#include "extension/world/world.hpp"

namespace vx {

void ServerErrorLatch::absorb(VxWorld* world) {
    if (!world) return;
    std::string latest = world->server_error_after(cursor);
    if (!latest.empty()) error = std::move(latest);
}

std::string ServerErrorLatch::take() { return std::exchange(error, std::string()); }

}  // namespace vx
