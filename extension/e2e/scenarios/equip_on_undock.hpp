#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "extension/e2e/scenario.hpp"
#include "extension/e2e/scenario_phase.hpp"

namespace vx {

// Starting docked: checks the default loadout in flight and fires; docks, buys and fits mass drivers and module upgrades, undocks, checks the new loadout and fires the new gun.
class EquipOnUndock : public Scenario {
  public:
    StepOutcome step(const ScenarioContext& ctx) override;

  private:
    std::int64_t guns_bought = 0;
    std::int64_t guns_fitted = 0;
    std::uint64_t module_index = 0;
    std::int64_t projectiles_before = 0;
    PhaseState state;
};

}  // namespace vx
