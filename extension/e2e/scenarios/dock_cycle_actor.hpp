#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "extension/e2e/scenario.hpp"
#include "extension/e2e/scenario_phase.hpp"

namespace vx {

// The acting half of the dock cycle pair: undocks if needed, flies, docks at the nearest station, undocks again and flies on.
class DockCycleActor : public Scenario {
  public:
    StepOutcome step(const ScenarioContext& ctx) override;

  private:
    std::int64_t my_player_id = -1;
    PhaseState state;
};

}  // namespace vx
