#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "extension/e2e/scenario.hpp"
#include "extension/e2e/scenario_phase.hpp"

namespace vx {

// The log-in reaches the zone: passes once the local player is docked or flying, fails when that takes longer than its limit.
class SmokeLogin : public Scenario {
  public:
    StepOutcome step(const ScenarioContext& ctx) override;

  private:
    float limit = 45.0f;
};

}  // namespace vx
