#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "extension/e2e/scenario.hpp"
#include "extension/e2e/scenario_phase.hpp"

namespace vx {

// Buys food for the ship in hangar slot 0 and checks it stays with that ship across slot swaps, then sells part of it back at the same price.
class CargoAcrossHangarSlots : public Scenario {
  public:
    StepOutcome step(const ScenarioContext& ctx) override;

  private:
    std::int64_t funds_before = 0;
    PhaseState state;
};

}  // namespace vx
