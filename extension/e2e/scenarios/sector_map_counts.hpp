#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "extension/e2e/scenario.hpp"
#include "extension/e2e/scenario_phase.hpp"

namespace vx {

// Opens the sector map, checks it shows stations and flying ships, docks and checks the flying count drops, then closes it.
class SectorMapCounts : public Scenario {
  public:
    StepOutcome step(const ScenarioContext& ctx) override;

  private:
    std::int64_t flying_before = 0;
    PhaseState state;
};

}  // namespace vx
