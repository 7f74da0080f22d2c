/*
 * The docked screen is assembled here and runs one sub-screen object at a time. enter instantiates
 * the game UI scene, adds the container, tabs and banner, and opens the first tab. update then
 * works in a fixed order: departure, server errors, undock refusals, the Undock button, the tabs
 * and last the sub-screen's own update. The sub-screen object is owned here while its nodes belong
 * to the tree, so nodes are reached through handles that are checked on every use. Leaving is only
 * reported through update's return value; the teardown is in exit.
 */
#include "extension/ui/ui_controller/docked_scene.hpp"

#include <string>

#include <fmt/format.h>

#include "engine/gui/v_box_container.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/resource/packed_scene.hpp"
#include "engine/resource/resource_loader.hpp"
#include "engine/variant/color.hpp"
#include "extension/ui/ui_controller/cargo_scene.hpp"
#include "extension/ui/ui_controller/equipment_scene.hpp"
#include "extension/ui/ui_controller/hangar_scene.hpp"
#include "extension/ui/ui_controller/screen_nodes.hpp"
#include "extension/ui/ui_controller/team_scene.hpp"
#include "extension/ui/ui_lookup.hpp"
#include "extension/world/world.hpp"

namespace vx {
namespace {

constexpr const char* kGameUiScene = "res://scenes/ui/game_ui.tscn";

// toggle is true for tabs, which stay on once clicked, and false for a button that reads pressed
// only while held.
struct TabRow {
    const char* text;
    const char* name;
    bool toggle;
};

// The column under "HangarTabs", in child order; the first four are the
// sub-screen tabs in index order.
constexpr TabRow kTabRows[] = {
    {"Ships", "ShipsTab", true},
    {"Equipment", "EquipmentTab", true},
    {"Cargo", "CargoTab", true},
    {"Team", "TeamTab", true},
    {"Undock", "UndockBtn", false},
};

// A path that leads to no CanvasItem is skipped, so a scene without one of these parts still
// opens.
void set_visible_at(engine::Node& root, const char* path, bool visible) {
    if (auto* item = find_ui_node<engine::CanvasItem>(root, path)) item->set_visible(visible);
}

}  // namespace

// The sub-screen's nodes belong to the tree; dropping it here touches none.
DockedScene::~DockedScene() = default;

std::unique_ptr<UiScene> DockedScene::make_sub_scene(std::uint8_t index) {
    switch (index) {
        case 0: return std::make_unique<HangarScene>();
        case 1: return std::make_unique<EquipmentScene>();
        case 2: return std::make_unique<CargoScene>();
        default: return std::make_unique<TeamScene>();
    }
}

// The index order must agree with make_sub_scene and kTabRows: 2 is Cargo in all three. Anything
// above 2 falls to Team.
const std::optional<engine::Handle<engine::Button>>& DockedScene::tab(std::uint8_t index) const {
    switch (index) {
        case 0: return ships_tab;
        case 1: return equipment_tab;
        case 2: return cargo_tab;
        default: return team_tab;
    }
}

void DockedScene::build_tabs(engine::Node& root) {
    auto* tabs = make_named<engine::VBoxContainer>("HangarTabs");
    tabs->set_position({10.0f, 40.0f});
    tabs->set_custom_minimum_size({140.0f, 0.0f});
    // Runs parallel to kTabRows: row i's button is stored through slots[i]. A row added or moved
    // there needs the same change here, or the loop stores the wrong button or reads past this
    // array.
    std::optional<engine::Handle<engine::Button>>* slots[] = {&ships_tab, &equipment_tab, &cargo_tab, &team_tab,
                                                             &undock_button};
    for (std::size_t i = 0; i < std::size(kTabRows); ++i) {
        auto* button = make_named<engine::Button>(kTabRows[i].name);
        button->set_text(kTabRows[i].text);
        button->set_toggle_mode(kTabRows[i].toggle);
        button->set_custom_minimum_size({140.0f, 32.0f});
        tabs->add_child(button);
        *slots[i] = engine::Handle<engine::Button>(button);
    }
    root.add_child(tabs);
}

void DockedScene::enter(engine::Node* host, VxWorld* world) {
    engine::print("[UI] Entered docked phase");
    // Errors that came before this screen opened are not its to show.
    if (world) server_error_cursor = world->server_error_serial;
    const auto scene =
        engine::ResourceLoader::load(kGameUiScene, "", engine::ResourceCacheMode::REUSE).cast<engine::PackedScene>();
    engine::Node* root = scene ? scene->instantiate() : nullptr;
    // If the scene cannot be loaded, all the handles stay empty and no sub-screen is entered, but
    // update still notices when the world undocks.
    if (root) {
        if (host) host->add_child(root);
        set_visible_at(*root, "Docked", true);
        for (const char* path : {"Undocked", "MainMenu", "ServerMessage", "Docked/Controls",
                                 "Docked/MarginContainer"}) {
            set_visible_at(*root, path, false);
        }
        // Has to exist before switch_sub_scene runs below, since a sub-screen is entered only
        // through a live container.
        auto* container = make_named<engine::Node2D>("SubSceneContainer");
        root->add_child(container);
        sub_scene_container = engine::Handle<engine::Node2D>(container);
        build_tabs(*root);
        auto* banner = make_named<engine::Label>("StatusBanner");
        banner->set_position({160.0f, 10.0f});
        banner->set_custom_minimum_size({600.0f, 24.0f});
        banner->add_theme_color_override("font_color", engine::Color(1.0f, 0.5f, 0.2f, 1.0f));
        banner->hide();
        root->add_child(banner);
        status_banner = engine::Handle<engine::Label>(banner);
        hud_root = engine::Handle<engine::Node>(root);
    }
    if (world && world->docked_at() >= 0) world->request_trade_prices(world->docked_at());
    // current_tab may already be 0 here; the switch still goes through because no sub-screen
    // exists yet.
    switch_sub_scene(0, world);
}

// The member is emptied first, so sub_scene is already null while the old screen exits; the object
// is destroyed on return. If the container is gone, its child nodes went with it and exit is not
// called.
void DockedScene::drop_sub_scene() {
    std::unique_ptr<UiScene> old = std::move(sub_scene);
    if (!old) return;
    if (engine::Node2D* container = live(sub_scene_container)) old->exit(container);
}

void DockedScene::exit(engine::Node* /*host*/) {
    // Comes first because the sub-screen's exit needs the container, which is released along with
    // the HUD root.
    drop_sub_scene();
    sub_scene_container.reset();
    release_node(hud_root);
    engine::print("[UI] Leaving docked phase");
}

void DockedScene::switch_sub_scene(std::uint8_t index, VxWorld* world) {
    if (index == current_tab && sub_scene) return;
    current_tab = index;
    // The old screen exits before the new one enters, so the two are never active in the container
    // together.
    drop_sub_scene();
    std::unique_ptr<UiScene> next = make_sub_scene(index);
    if (engine::Node2D* container = live(sub_scene_container)) next->enter(container, world);
    sub_scene = std::move(next);
    sync_tab_buttons();
}

void DockedScene::sync_tab_buttons() {
    for (std::uint8_t i = 0; i < kTabCount; ++i) {
        engine::Button* button = live(tab(i));
        // Clicking the current tab toggles it off, and this turns it back on. Buttons already in
        // the right state are not written to.
        if (button && button->is_pressed() != (i == current_tab)) button->set_pressed(i == current_tab);
    }
}

// A new message replaces the one on display and gets the full time, even if the old one was about
// to expire.
void DockedScene::show_banner(const std::string& text) {
    if (engine::Label* banner = live(status_banner)) {
        banner->set_text(text);
        banner->show();
    }
    banner_timer = kBannerSeconds;
}

UiPhase DockedScene::update(VxWorld* world, float delta) {
    // Checked first, so a departure by any route ends the phase before buttons or sub-screen are
    // handled.
    if (!world || world->docked_at() < 0) return UiPhase::Undocked;

    const std::string error = world->server_error_after(server_error_cursor);
    if (!error.empty()) {
        show_banner(fmt::format("Server: {}", error));
    } else if (banner_timer > 0.0f) {
        // Runs only while time is left, so the banner is hidden once, in the frame where the timer
        // reaches zero. A frame that brings a new error does not count down.
        banner_timer -= delta;
        if (banner_timer <= 0.0f) {
            if (engine::Label* banner = live(status_banner)) banner->hide();
        }
    }

    // An undock refused by the key or a script shows up as it changes; one
    // refused by the button shows again on every press.
    if (world->undock_refusal != shown_refusal) {
        // An empty text is stored as well, so the same reason given again after it was cleared
        // counts as a change and is shown again.
        shown_refusal = world->undock_refusal;
        if (!shown_refusal.empty()) show_banner(fmt::format("Cannot undock: {}", shown_refusal));
    }

    // A plain button reads pressed for as long as it is held: only the frame
    // in which it turns pressed asks to undock. The state is kept before
    // returning, so a phase updated again while the button is still held
    // does not ask a second time.
    if (engine::Button* undock = live(undock_button)) {
        const bool pressed = undock->is_pressed();
        const bool rising = pressed && !undock_was_pressed;
        undock_was_pressed = pressed;
        if (rising) {
            world->request_undock();
            if (world->docked_at() < 0) return UiPhase::Undocked;
            // Recorded here so that the change check above does not show the same refusal a second
            // time in the next frame.
            shown_refusal = world->undock_refusal;
            if (!shown_refusal.empty()) show_banner(fmt::format("Cannot undock: {}", shown_refusal));
        }
    }

    std::optional<std::uint8_t> choice;
    for (std::uint8_t i = 0; i < kTabCount; ++i) {
        const engine::Button* button = live(tab(i));
        // The current tab is skipped because it is normally on. If several others are on, the
        // highest index wins: with tab 0 current and 1 and 3 pressed, 3 is opened and the sync
        // switches 1 off.
        if (button && button->is_pressed() && i != current_tab) choice = i;
    }
    if (choice) {
        switch_sub_scene(*choice, world);
    } else {
        sync_tab_buttons();
    }

    // A sub-screen opened above is updated in the same frame, so it can fill its panel at once.
    // Its returned phase is ignored: only this class decides when the docked phase ends.
    if (sub_scene) sub_scene->update(world, delta);
    return UiPhase::Stay;
}

}  // namespace vx
