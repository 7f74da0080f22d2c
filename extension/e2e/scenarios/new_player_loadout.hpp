#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "extension/e2e/scenario.hpp"
#include "extension/e2e/scenario_phase.hpp"

namespace vx {

// A new account starts docked with one default scout in the hangar, its default modules and some funds.
class NewPlayerLoadout : public Scenario {
  public:
    StepOutcome step(const ScenarioContext& ctx) override;

  private:
    PhaseState state;
};

}  // namespace vx
