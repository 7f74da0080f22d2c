#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "extension/e2e/scenario.hpp"
#include "extension/e2e/scenario_phase.hpp"

namespace vx {

// The watching half of the dock cycle pair: sees the named actor's ship appear, disappear while it is docked, and appear again.
class DockCycleObserver : public Scenario {
  public:
    StepOutcome step(const ScenarioContext& ctx) override;

  private:
    std::int64_t actor_pid = -1;
    bool alive = false;  // the actor's ship has been seen
    bool gone = false;   // it has since disappeared
};

}  // namespace vx
