#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/object/class_builder.hpp"
#include "engine/object/handle.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/variant/dictionary.hpp"
#include "extension/e2e/scenario.hpp"
#include "extension/e2e/server_error_latch.hpp"

namespace vx {

class VxWorld;
class VxGameBridge;
class VxAuthBridge;
class VxNetworkSocket;

// The test scene's root: reads the run's JSON configuration (its path in
// VX_E2E_CONFIG), picks the scripted scenario, creates a UI controller in test
// mode that logs in on its own, then steps the scenario once per frame until
// it passes or fails. It prints exactly one result line per run and then asks
// the tree to quit every frame with 0 for a pass and 1 for a fail. The
// scenarios enforce their own run limits; the runner has none.
class VxE2EScenario : public engine::Node2D {
    VX_CLASS(VxE2EScenario, engine::Node2D)

  public:
    void _ready() override;
    void _process(double delta) override;

    // Advances the scenario by dt seconds; true once the run is settled.
    bool step(float dt);
    std::int32_t exit_code() const { return exit_code_; }

    // Read-only views for tests and tools.
    const std::string& test_id() const { return test_id_; }
    const std::string& scenario_id() const { return scenario_id_; }
    const std::string& role() const { return role_; }
    const std::string& actor_username() const { return actor_username_; }
    std::int64_t zone_id() const { return zone_id_; }
    float elapsed() const { return elapsed_; }
    bool settled() const { return settled_; }
    engine::ObjectId ui_controller_id() const { return ui_controller_; }

    static void _bind_methods(engine::ClassBuilder<VxE2EScenario>& c);

  private:
    void fail(std::string_view message);
    bool autoloads_present() const;

    engine::Handle<VxWorld> world_;
    engine::Handle<VxGameBridge> game_bridge_;
    engine::Handle<VxAuthBridge> auth_bridge_;
    engine::Handle<VxNetworkSocket> network_socket_;
    // The controller is created by class name and configured by method name,
    // as a script would; kept only so tools can find it.
    engine::ObjectId ui_controller_;
    std::string test_id_;
    std::string scenario_id_;
    std::string role_;
    std::string actor_username_;
    std::int64_t zone_id_ = 200;
    std::unique_ptr<Scenario> scenario_;
    ServerErrorLatch server_errors_;
    float elapsed_ = 0.0f;
    std::int32_t exit_code_ = 1;
    bool settled_ = false;
};

// A JSON string value of the key as is; any other value, or none, gives the
// default.
std::string config_get_string(const engine::Dictionary& config, std::string_view key,
                              std::string_view fallback);
// An integer value of the key as is; a float truncated toward zero,
// saturating at the 64-bit limits, NaN 0; anything else, or none, gives the
// default.
std::int64_t config_get_i64(const engine::Dictionary& config, std::string_view key,
                            std::int64_t fallback);

// The text as written into a progress or result line: CR as "\r", LF as "\n",
// every other C0 control character and DEL as "\xNN"; the tab and everything
// else verbatim. Server texts and configured ids go into those lines, so
// without this a line feed could split one line into a forged second one.
std::string escape_line_text(std::string_view text);

}  // namespace vx
