#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "extension/e2e/scenario.hpp"
#include "extension/e2e/scenario_phase.hpp"

namespace vx {

// Docks, buys two ships, buys a mass driver, fits it into the first ship (the displaced gun goes to the inventory, the second ship's guns stay), takes it off again and sells it.
class ModuleTrade : public Scenario {
  public:
    StepOutcome step(const ScenarioContext& ctx) override;

  private:
    std::string displaced_gun;
    std::vector<std::string> slot1_guns;
    std::int64_t funds_before = 0;
    PhaseState state;
};

}  // namespace vx
