#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "extension/e2e/scenario.hpp"
#include "extension/e2e/scenario_phase.hpp"

namespace vx {

// Buys and fits a torp1 into missile bank 0, fires it in flight, then sells a torp1, fits the torp2 upgrade and fires again.
class MissileUpgrade : public Scenario {
  public:
    StepOutcome step(const ScenarioContext& ctx) override;

  private:
    std::int64_t funds_before = 0;
    std::int64_t projectiles_before = 0;
    PhaseState state;
};

}  // namespace vx
