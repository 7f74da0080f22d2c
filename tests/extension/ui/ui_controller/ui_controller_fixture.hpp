#pragma once

// A started tree with the game project mounted and a "World" autoload, and
// a recording screen phase that writes what happens to it into a shared log.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gui/rich_text_label.hpp"
#include "engine/input/input_map.hpp"
#include "engine/scene/camera_2d.hpp"
#include "extension/ui/chat_log.hpp"
#include "extension/ui/ui_controller/ui_controller.hpp"
#include "extension/ui/ui_controller/ui_scene.hpp"
#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"

namespace uitest {

// What a recording phase saw, shared with the test.
struct PhaseLog {
    std::vector<std::string> events;
    // The answer of every update.
    vx::UiPhase answer = vx::UiPhase::Stay;
    // The world's chat queue length and the camera position at update time.
    std::size_t chat_lines_at_update = 0;
};

class RecordingPhase : public vx::UiScene {
public:
    RecordingPhase(std::shared_ptr<PhaseLog> log, std::string name) : log_(std::move(log)), name_(std::move(name)) {}
    void enter(engine::Node*, vx::VxWorld*) override { log_->events.push_back(name_ + ".enter"); }
    void exit(engine::Node*) override { log_->events.push_back(name_ + ".exit"); }
    vx::UiPhase update(vx::VxWorld* world, float) override {
        log_->events.push_back(name_ + ".update");
        log_->chat_lines_at_update = world ? world->chat_lines.size() : 0;
        return log_->answer;
    }

private:
    std::shared_ptr<PhaseLog> log_;
    std::string name_;
};

class ControllerTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        mount_game();
        engine::InputMap* map = engine::InputMap::get_singleton();
        if (!map->has_action("ui_chat_focus")) map->add_action("ui_chat_focus");
        world = add_autoload<vx::VxWorld>("World");
    }

    // A controller with a camera child, configured by `setup` before it
    // enters the tree.
    template <class Setup>
    vx::VxUiController* add_controller(Setup setup) {
        auto* controller = engine::make_object<vx::VxUiController>();
        controller->set_name("Main");
        auto* camera = engine::make_object<engine::Camera2D>();
        camera->set_name("Camera2D");
        controller->add_child(camera);
        setup(*controller);
        root()->add_child(controller);
        return controller;
    }
    vx::VxUiController* add_controller() {
        return add_controller([](vx::VxUiController&) {});
    }

    // A controller in test mode against unreachable servers: it goes
    // straight to the connecting phase and follows the world from there.
    vx::VxUiController* add_test_mode_controller() {
        return add_controller([](vx::VxUiController& c) {
            c.e2e_configure("127.0.0.1", 1, "127.0.0.1", 1, "PILOT", "", "human_hornet", 200);
        });
    }

    // A local player flying a hornet in the middle of the zone with a
    // hostile ship locked, and a second pilot on the online list.
    void fly() {
        world->set_local_player(kMe);
        world->upsert_player_entry(kMe, "PILOT", 1, 120, 5, "");
        world->upsert_player_entry(kWingmate, "WINGMATE", 1, 40, 0, "");
        world->upsert_player_entry(kRaider, "RAIDER", 2, 10, 300, "");
        world->add_ship(kMe, "PILOT", 2500.0f, 2500.0f, 1, "human_hornet", 0.0f);
        world->add_ship(kRaider, "RAIDER", 2620.0f, 2450.0f, 2, "human_hornet", 0.0f);
        world->world.ship_by_id(kMe)->lock = static_cast<std::uint32_t>(kRaider);
        world->funds = 1234567;
    }

    static constexpr std::int64_t kMe = 100001;
    static constexpr std::int64_t kWingmate = 100002;
    static constexpr std::int64_t kRaider = 100003;

    // The chat log's table text, without its opener.
    static std::string chat_text(vx::VxChatLog& log) {
        auto* content = log.get_node_as<engine::RichTextLabel>(engine::NodePath("%Content"));
        if (!content) return {};
        std::string text = content->bbcode_source();
        const std::string opener = vx::VxChatLog::kTableOpener;
        if (text.starts_with(opener)) text.erase(0, opener.size());
        return text;
    }

    std::vector<std::string> ui_prints() const {
        std::vector<std::string> lines;
        for (const std::string& line : out->prints()) {
            if (line.starts_with("[UI]")) lines.push_back(line);
        }
        return lines;
    }

    vx::VxWorld* world = nullptr;
};

}  // namespace uitest
