#pragma once

#include <memory>
#include <string_view>

#include "extension/e2e/scenario.hpp"

namespace vx {

// A new scenario object in its initial state for a configured scenario id,
// matched byte for byte (no trimming, no case folding); none for any other id.
std::unique_ptr<Scenario> scenario_for_id(std::string_view id);

}  // namespace vx
