#include "extension/e2e/e2e_scenario.hpp"

#include <cmath>
#include <fmt/format.h>

#include "core/util/math.hpp"
#include "engine/io/file_access.hpp"
#include "engine/io/json.hpp"
#include "engine/object/class_db.hpp"
#include "engine/os/os.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/scene/camera_2d.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"
#include "extension/e2e/scenario_context.hpp"
#include "extension/e2e/scenario_table.hpp"
#include "extension/net/auth_bridge.hpp"
#include "extension/net/game_bridge.hpp"
#include "extension/net/network_socket.hpp"
#include "extension/world/world.hpp"

namespace vx {

namespace {

constexpr std::string_view kConfigVariable = "VX_E2E_CONFIG";
constexpr std::string_view kControllerClass = "VxUiController";

// The child of the root at that name when it is of class T; a node of
// another class under an autoload's name counts as missing.
template <class T>
engine::Handle<T> find_autoload(engine::Node* root, std::string_view name) {
    return engine::Handle<T>(engine::cast_to<T>(root->get_node_or_null(engine::NodePath(name))));
}

// Whole tens of seconds in a run time, as the progress line counts them.
std::int32_t tens_of(float seconds) { return saturating_cast<std::int32_t>(seconds / 10.0f); }

}  // namespace

std::string config_get_string(const engine::Dictionary& config, std::string_view key,
                              std::string_view fallback) {
    const engine::Variant value = config.get(engine::Variant(key), engine::Variant());
    if (const engine::String* text = value.get_if<engine::String>()) return *text;
    return std::string(fallback);
}

std::int64_t config_get_i64(const engine::Dictionary& config, std::string_view key,
                            std::int64_t fallback) {
    const engine::Variant value = config.get(engine::Variant(key), engine::Variant());
    if (const std::int64_t* integer = value.get_if<std::int64_t>()) return *integer;
    if (const double* real = value.get_if<double>()) return saturating_cast<std::int64_t>(*real);
    return fallback;
}

std::string escape_line_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '\r') {
            out += "\\r";
        } else if (ch == '\n') {
            out += "\\n";
        } else if ((byte < 0x20 && ch != '\t') || byte == 0x7f) {
            out += fmt::format("\\x{:02X}", byte);
        } else {
            out += ch;
        }
    }
    return out;
}

void VxE2EScenario::_ready() {
    const std::string path = engine::OS::get_singleton()->get_environment(kConfigVariable);
    if (path.empty()) {
        fail("VX_E2E_CONFIG env var not set");
        return;
    }
    engine::Dictionary config;
    {
        // The file is read through the engine's file access on its plain
        // path; anything but a JSON object (a parse error included) is the
        // same failure, and the file's text is never echoed (it holds the
        // password).
        const std::unique_ptr<engine::FileAccess> file = engine::FileAccess::open(path, engine::FileAccess::READ);
        const engine::Dictionary* object = nullptr;
        engine::Variant parsed;
        if (file) {
            parsed = engine::JSON::parse_string(file->get_as_text());
            object = parsed.get_if<engine::Dictionary>();
        }
        if (!object) {
            fail(fmt::format("unable to read config at {}", path));
            return;
        }
        config = *object;
    }

    test_id_ = config_get_string(config, "test_id", "unknown");
    scenario_id_ = config_get_string(config, "scenario_id", "");
    role_ = config_get_string(config, "role", "actor");
    actor_username_ = config_get_string(config, "actor_username", "");
    zone_id_ = config_get_i64(config, "zone_id", 200);

    if (scenario_id_.empty()) {
        fail("scenario_id missing from config");
        return;
    }
    scenario_.reset();
    scenario_ = scenario_for_id(scenario_id_);
    if (!scenario_) {
        fail(fmt::format("unknown scenario_id: {}", scenario_id_));
        return;
    }

    engine::SceneTree* tree = get_tree();
    engine::Window* root = tree ? tree->get_root() : nullptr;
    if (!root) {
        fail("no scene tree root");
        return;
    }
    world_ = find_autoload<VxWorld>(root, "World");
    game_bridge_ = find_autoload<VxGameBridge>(root, "GameBridge");
    auth_bridge_ = find_autoload<VxAuthBridge>(root, "AuthBridge");
    network_socket_ = find_autoload<VxNetworkSocket>(root, "NetworkSocket");
    if (!autoloads_present()) {
        fail("one or more autoloads missing");
        return;
    }

    const std::string auth_host = config_get_string(config, "auth_host", "127.0.0.1");
    const std::string game_host = config_get_string(config, "game_host", "127.0.0.1");
    const std::string username = config_get_string(config, "username", "");
    const std::string password = config_get_string(config, "password", "");
    const std::string ship_def = config_get_string(config, "test_ship_def", "human_hornet");
    const std::int64_t auth_port = config_get_i64(config, "auth_port", 2125);
    const std::int64_t game_port = config_get_i64(config, "game_port", 2200);

    // The controller must be configured before it enters the tree: its
    // _ready runs inside add_child and starts the log-in in test mode.
    const engine::Variant created = engine::ClassDB::instantiate(engine::StringName(kControllerClass));
    auto* controller = engine::cast_to<engine::Node>(created.get_object());
    if (!controller) {
        if (engine::Object* stray = created.get_object()) stray->free();
        fail("no ui controller class");
        return;
    }
    controller->call("e2e_configure", auth_host, auth_port, game_host, game_port, username, password, ship_def,
                     zone_id_);
    // The camera the game's main scene gives its controller, which keeps it
    // on the local ship: without it the view stays at the zone's origin and
    // captured frames of a run show the HUD over empty space.
    auto* camera = engine::make_object<engine::Camera2D>();
    camera->set_name("Camera2D");
    controller->add_child(camera);
    add_child(controller);
    ui_controller_ = controller->get_instance_id();
}

bool VxE2EScenario::autoloads_present() const {
    return world_.is_alive() && game_bridge_.is_alive() && auth_bridge_.is_alive() && network_socket_.is_alive();
}

bool VxE2EScenario::step(float dt) {
    if (settled_) return true;
    // A time that is not a finite amount forward would stick in the elapsed
    // time for good, and then no run limit would ever end the run.
    if (!std::isfinite(dt) || dt < 0.0f) {
        engine::push_warning(fmt::format("[e2e] step: dt {} is not a finite, non-negative time; counted as 0", dt));
        dt = 0.0f;
    }
    elapsed_ += dt;
    const std::int32_t old_tens = tens_of(elapsed_ - dt);
    const std::int32_t new_tens = tens_of(elapsed_);
    if (new_tens > old_tens) {
        engine::print(fmt::format("[e2e] scenario={} role={} t={:.1f}", escape_line_text(scenario_id_),
                                  escape_line_text(role_), elapsed_));
    }
    if (!autoloads_present()) {
        fail("autoloads unavailable at step time");
        return true;
    }
    if (!scenario_) {
        fail("no scenario");
        return true;
    }
    server_errors_.absorb(world_.get());
    ScenarioContext context;
    context.role = role_;
    context.actor_username = actor_username_;
    context.world = world_;
    context.game_bridge = game_bridge_;
    context.auth_bridge = auth_bridge_;
    context.network_socket = network_socket_;
    context.zone_id = zone_id_;
    context.elapsed = elapsed_;
    context.dt = dt;
    context.server_errors = &server_errors_;
    const StepOutcome outcome = scenario_->step(context);
    if (outcome.is_pending()) return false;
    if (outcome.is_pass()) {
        settled_ = true;
        exit_code_ = 0;
        engine::print(fmt::format("TEST_PASS:{}", escape_line_text(test_id_)));
        return true;
    }
    fail(outcome.message());
    return true;
}

void VxE2EScenario::fail(std::string_view message) {
    settled_ = true;
    exit_code_ = 1;
    engine::print(fmt::format("TEST_FAIL:{}:{}", escape_line_text(test_id_), escape_line_text(message)));
}

void VxE2EScenario::_process(double delta) {
    if (!step(static_cast<float>(delta))) return;
    if (engine::SceneTree* tree = get_tree()) tree->quit(exit_code_);
}

void VxE2EScenario::_bind_methods(engine::ClassBuilder<VxE2EScenario>& c) {
    c.method("step", &VxE2EScenario::step, {"dt"})
        .doc("Advance the scenario by [code]dt[/code] seconds. Returns [code]true[/code] once the test is settled "
             "(pass or fail). [code]exit_code[/code] is 0 on pass, 1 on fail.");
    c.method("exit_code", &VxE2EScenario::exit_code)
        .doc("Exit code to pass to [code]get_tree().quit()[/code]. 0 = pass, 1 = fail.");
    c.virtual_method("_ready", &VxE2EScenario::_ready);
    c.virtual_method("_process", &VxE2EScenario::_process, {"delta"});
}

}  // namespace vx
