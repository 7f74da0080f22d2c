/*
 * Builds the docked Team panel and runs it by polling. Each update collects the clicks, sends at
 * most one request to the world, then reads the team back from the world. What is displayed
 * follows that answer and not the button pressed, so a request without effect changes nothing on
 * screen. The scene holds weak handles only, and the panel owns the widgets.
 */
#include "extension/ui/ui_controller/team_scene.hpp"

#include <fmt/format.h>

#include "engine/gui/v_box_container.hpp"
#include "engine/output/output_sink.hpp"
#include "extension/ui/ui_controller/screen_nodes.hpp"
#include "extension/world/world.hpp"

namespace vx {
namespace {

// The numbers 1 and 2 are the same ones update() requests and compares with. Every other value, 0
// and negatives included, reads as "None".
const char* team_name(std::int64_t team) {
    if (team == 1) return "Alpha";
    if (team == 2) return "Beta";
    return "None";
}

engine::Button* make_join_button(const char* text) {
    auto* button = engine::make_object<engine::Button>();
    button->set_text(text);
    // A toggle stays pressed after the mouse is released, so a short click between two updates is
    // still found by take_click.
    button->set_toggle_mode(true);
    button->set_custom_minimum_size({160.0f, 32.0f});
    return button;
}

}  // namespace

void TeamScene::enter(engine::Node* host, VxWorld* /*world*/) {
    engine::print("[UI] Entered team sub-scene");
    auto* panel = make_named<engine::PanelContainer>("TeamPanel");
    panel->set_position({160.0f, 40.0f});
    panel->set_custom_minimum_size({400.0f, 240.0f});
    if (host) host->add_child(panel);
    auto* box = make_named<engine::VBoxContainer>("VBox");
    panel->add_child(box);
    auto* title = engine::make_object<engine::Label>();
    title->set_text("Team");
    box->add_child(title);
    auto* label = engine::make_object<engine::Label>();
    // Stands until the first update, since shown_team starts at a value that is not a team.
    label->set_text("Current team: ?");
    box->add_child(label);
    auto* alpha = make_join_button("Join Alpha");
    box->add_child(alpha);
    auto* beta = make_join_button("Join Beta");
    box->add_child(beta);
    team_label = engine::Handle<engine::Label>(label);
    join_alpha = engine::Handle<engine::Button>(alpha);
    join_beta = engine::Handle<engine::Button>(beta);
    team_panel = engine::Handle<engine::PanelContainer>(panel);
}

// The label and buttons are children of the panel and go with it, so their handles are just
// emptied.
void TeamScene::exit(engine::Node* /*host*/) {
    team_label.reset();
    join_alpha.reset();
    join_beta.reset();
    release_node(team_panel);
    engine::print("[UI] Leaving team sub-scene");
}

std::int64_t TeamScene::current_team(const VxWorld& world) {
    if (world.local_player.local_id) {
        // An id alone is not enough: it may be set while the world has no such ship, and then the
        // stored team is used.
        if (const Ship* ship = world.world.ship_by_id(*world.local_player.local_id)) {
            return static_cast<std::int64_t>(ship->team);
        }
    }
    return world.local_team;
}

UiPhase TeamScene::update(VxWorld* world, float /*delta*/) {
    // Both buttons are released before the one request, so a double press
    // leaves neither on; Beta, looked at last, wins.
    std::optional<std::int64_t> request;
    if (take_click(join_alpha)) request = 1;
    if (take_click(join_beta)) request = 2;
    // Checked after the clicks are taken, so a press made without a world is dropped and not sent
    // later.
    if (!world) return UiPhase::Stay;
    if (request) world->set_local_ship_team(*request);

    // Read after the request, so a change the world makes at once shows in this frame and a later
    // one when it arrives.
    const std::int64_t team = current_team(*world);
    if (team == shown_team) return UiPhase::Stay;
    shown_team = team;
    if (engine::Label* label = live(team_label)) {
        label->set_text(fmt::format("Current team: {}", team_name(team)));
    }
    // The button of the current team is disabled. Team 2 leaves only Alpha open, and with no team
    // both can be pressed.
    if (engine::Button* alpha = live(join_alpha)) alpha->set_disabled(team == 1);
    if (engine::Button* beta = live(join_beta)) beta->set_disabled(team == 2);
    return UiPhase::Stay;
}

}  // namespace vx
