#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "extension/e2e/scenario.hpp"
#include "extension/e2e/scenario_phase.hpp"

namespace vx {

// Checks that a new ship has no specials and launches nothing, then buys and fits a mine into special slot 0, launches it and sees the slot cool down.
class SpecialMine : public Scenario {
  public:
    StepOutcome step(const ScenarioContext& ctx) override;

  private:
    std::int64_t funds_before = 0;
    std::int64_t projectiles_before = 0;
    PhaseState state;
};

}  // namespace vx
