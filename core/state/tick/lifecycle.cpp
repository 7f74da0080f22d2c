#include "core/state/tick/lifecycle.hpp"

namespace vx {

// Deaths, rewards, wrecks and removals come with the lifecycle step.
void step_lifecycle(WorldState& /*world*/, const DefRegistry& /*registry*/, const SimConfig& /*config*/,
                    std::vector<TickEvent>& /*events*/) {}

}  // namespace vx
