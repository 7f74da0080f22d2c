#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "extension/e2e/scenario.hpp"
#include "extension/e2e/scenario_phase.hpp"

namespace vx {

// Docks, buys two ships, sells the second and expects the server to refuse the sale of the last one with funds and hangar unchanged.
class ShipBuySell : public Scenario {
  public:
    StepOutcome step(const ScenarioContext& ctx) override;

  private:
    std::int64_t funds_start = 0;
    std::int64_t funds_after_a = 0;
    std::int64_t funds_after_b = 0;
    std::int64_t funds_after_sell = 0;
    PhaseState state;
};

}  // namespace vx
