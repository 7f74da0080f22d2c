#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "extension/e2e/scenario.hpp"
#include "extension/e2e/scenario_phase.hpp"

namespace vx {

// Leaves the zone server and comes back into the zone with a fresh zone token, three times in a row.
class ZoneReconnect : public Scenario {
  public:
    StepOutcome step(const ScenarioContext& ctx) override;

  private:
    std::int64_t ship_id = -1;
    std::uint32_t cycle = 0;  // completed reconnect cycles
    PhaseState state;
};

}  // namespace vx
