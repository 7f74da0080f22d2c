#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "extension/e2e/scenario.hpp"
#include "extension/e2e/scenario_phase.hpp"

namespace vx {

// Docks, buys a scout into hangar slot 0, makes it the active ship and undocks flying it.
class ShipSwapUndock : public Scenario {
  public:
    StepOutcome step(const ScenarioContext& ctx) override;

  private:
    std::int64_t funds_before = -1;
    PhaseState state;
};

}  // namespace vx
