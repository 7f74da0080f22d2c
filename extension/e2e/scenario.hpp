#pragma once

#include "extension/e2e/scenario_context.hpp"
#include "extension/e2e/step_outcome.hpp"

namespace vx {

// One scripted end-to-end scenario: a step machine the runner steps once per
// frame until it passes or fails. Each scenario type keeps its own phase and
// remembered values; the runner never looks inside.
class Scenario {
  public:
    virtual ~Scenario() = default;
    virtual StepOutcome step(const ScenarioContext& context) = 0;
};

}  // namespace vx
