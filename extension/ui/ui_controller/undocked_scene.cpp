/*
 * Runs the flight screen: it instantiates the HUD scene under the host, builds a weapons panel in
 * code, and then copies the local ship's state into those widgets each frame. The scene tree owns
 * the nodes, so the class keeps handles and resolves them again at each use, and a missing or
 * freed node means that widget is skipped. In a frame, update first settles docking and the
 * respawn countdown, then the slower half-second panels, then bars, weapons and target. Weapon
 * markers are rebuilt when the ship definition changes, while their colours and the text rows are
 * rewritten from each weapons snapshot. The respawn state lives on the world, not here, so it does
 * not depend on the life of this screen object.
 */
#include "extension/ui/ui_controller/undocked_scene.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/util/math.hpp"
#include "engine/gui/h_box_container.hpp"
#include "engine/gui/v_box_container.hpp"
#include "engine/main/engine.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/resource/packed_scene.hpp"
#include "engine/resource/resource_loader.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"
#include "engine/variant/dictionary.hpp"
#include "extension/net/clock_sync.hpp"
#include "extension/net/network_socket.hpp"
#include "extension/root_child.hpp"
#include "extension/ui/ui_controller/screen_nodes.hpp"
#include "extension/world/world.hpp"

namespace vx {
namespace {

// The node paths looked up in enter are relative to this scene's root and must match its tree; a
// path that does not resolve leaves an empty handle, and that widget stays idle.
constexpr const char* kHudScenePath = "res://scenes/ui/game_ui.tscn";

constexpr engine::Color kHeadingGrey{0.6f, 0.6f, 0.6f, 1.0f};
constexpr engine::Color kOuterBackground{0.12f, 0.12f, 0.12f, 0.92f};
constexpr engine::Color kMissilesBackground{0.15f, 0.12f, 0.08f, 0.95f};
constexpr engine::Color kHardpointsBackground{0.15f, 0.2f, 0.1f, 0.95f};
constexpr engine::Color kSpecialsBackground{0.08f, 0.12f, 0.18f, 0.95f};
// State colours: green marks a ready weapon, yellow a waiting missile rack or hardpoint, orange a
// waiting special and grey an empty rack.
constexpr engine::Color kReadyGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr engine::Color kReloadingYellow{1.0f, 1.0f, 0.0f, 1.0f};
constexpr engine::Color kCooldownOrange{1.0f, 0.5f, 0.0f, 1.0f};
constexpr engine::Color kEmptyGrey{0.5f, 0.5f, 0.5f, 1.0f};
// Both the colour a marker is created with and the one it returns to when its mount has no named
// weapon.
constexpr engine::Color kMarkerGrey{0.1f, 0.1f, 0.1f, 1.0f};

constexpr std::int64_t kSizeShrinkBegin = 0;
constexpr std::int64_t kSizeShrinkEnd = 8;
constexpr std::int64_t kAlignCenter = 1;

// Turns a failed lookup into nullopt, so later code needs one test for a node that was never there
// and one that has gone since.
template <class T>
std::optional<engine::Handle<T>> find_handle(const engine::Node& from, const char* path) {
    if (T* node = from.get_node_as<T>(engine::NodePath(path))) return engine::Handle<T>(node);
    return std::nullopt;
}

// The section comes back without a parent; the caller has to add it to the tree, which then owns
// it.
engine::PanelContainer* make_section(engine::Color background) {
    auto* section = engine::make_object<engine::PanelContainer>();
    section->add_theme_stylebox_override("panel", UndockedScene::make_panel_style(background));
    return section;
}

engine::VBoxContainer* make_column(std::int64_t separation) {
    auto* column = engine::make_object<engine::VBoxContainer>();
    column->add_theme_constant_override("separation", separation);
    return column;
}

// Rows are created once, hidden and empty, and reused for the life of the panel. Their position in
// the list is the slot index that show_weapons uses, so the order of creation matters.
engine::Label* make_row(engine::Node& parent, std::vector<engine::Handle<engine::Label>>& rows) {
    engine::Label* row = UndockedScene::make_hud_label("", kReadyGreen);
    row->set_visible(false);
    parent.add_child(row);
    rows.emplace_back(row);
    return row;
}

// Text and colour are set before the row becomes visible, so a reused row does not appear with its
// former content. A label that has gone is skipped.
void show_row(const engine::Handle<engine::Label>& handle, const std::string& text, engine::Color colour) {
    engine::Label* row = handle.get();
    if (!row) return;
    row->set_text(text);
    row->add_theme_color_override("font_color", colour);
    row->set_visible(true);
}

void hide_row(const engine::Handle<engine::Label>& handle) {
    if (engine::Label* row = handle.get()) row->set_visible(false);
}

// Builds the panel in its on-screen order and returns its record.
WeaponsPanel build_weapons_panel(engine::Node& parent) {
    WeaponsPanel record;
    auto* panel = make_named<engine::PanelContainer>("WeaponsTactical");
    panel->set_h_size_flags(kSizeShrinkEnd);
    panel->set_v_size_flags(kSizeShrinkBegin);
    panel->add_theme_stylebox_override("panel", UndockedScene::make_panel_style(kOuterBackground));
    // The record gets handles as the nodes are made; it owns none of them, so dropping the record
    // frees nothing on screen.
    record.panel = engine::Handle<engine::PanelContainer>(panel);

    auto* outer = make_column(2);
    panel->add_child(outer);
    engine::Label* title = UndockedScene::make_hud_label("WEAPONS / TACTICAL", kHeadingGrey);
    title->set_horizontal_alignment(kAlignCenter);
    outer->add_child(title);

    auto* row = engine::make_object<engine::HBoxContainer>();
    row->add_theme_constant_override("separation", 2);
    outer->add_child(row);

    engine::PanelContainer* missiles = make_section(kMissilesBackground);
    missiles->set_custom_minimum_size({68.0f, 0.0f});
    row->add_child(missiles);
    auto* missile_column = make_column(0);
    missiles->add_child(missile_column);
    missile_column->add_child(UndockedScene::make_hud_label("Missiles", kHeadingGrey));
    // The number of rows is fixed here, so missile banks past the fourth in a snapshot have no row
    // and are not displayed.
    for (int i = 0; i < UndockedScene::kMissileRows; ++i) make_row(*missile_column, record.missile_rows);

    engine::PanelContainer* hardpoints = make_section(kHardpointsBackground);
    hardpoints->set_custom_minimum_size({70.0f, 70.0f});
    row->add_child(hardpoints);
    auto* hardpoint_column = make_column(0);
    hardpoints->add_child(hardpoint_column);
    engine::Label* hardpoint_title = UndockedScene::make_hud_label("Hardpoints", kHeadingGrey);
    hardpoint_title->set_horizontal_alignment(kAlignCenter);
    hardpoint_column->add_child(hardpoint_title);
    auto* canvas = engine::make_object<engine::Control>();
    // rebuild_markers reads this minimum size back as the drawing area, so changing it rescales
    // the markers without further edits.
    canvas->set_custom_minimum_size({62.0f, 52.0f});
    hardpoint_column->add_child(canvas);
    record.hardpoint_canvas = engine::Handle<engine::Control>(canvas);

    engine::PanelContainer* specials = make_section(kSpecialsBackground);
    outer->add_child(specials);
    auto* special_column = make_column(0);
    specials->add_child(special_column);
    special_column->add_child(UndockedScene::make_hud_label("SPECIALS", kHeadingGrey));
    for (int i = 0; i < UndockedScene::kSpecialRows; ++i) make_row(*special_column, record.special_rows);

    // The panel joins the HUD last, once its whole subtree is in place.
    parent.add_child(panel);
    return record;
}

// x and y name the marker's centre, while the control is positioned by its top left corner, hence
// the shift by half a side: a 5 pixel marker centred at (31, 26) is placed at (28.5, 23.5).
engine::ColorRect* make_marker(engine::Control& canvas, float x, float y, float side) {
    auto* marker = engine::make_object<engine::ColorRect>();
    marker->set_custom_minimum_size({side, side});
    marker->set_size({side, side});
    marker->set_position({x - side * 0.5f, y - side * 0.5f});
    marker->set_color(kMarkerGrey);
    canvas.add_child(marker);
    return marker;
}

// Pairs marker j with slot j, which relies on the snapshot listing weapons in the same order as
// the ship definition lists its mounts.
void colour_markers(const std::vector<engine::Handle<engine::ColorRect>>& markers,
                    const std::vector<WeaponSlotStatus>& slots) {
    // The loop runs over the markers, so surplus slots are ignored, and a marker without a slot or
    // with an unnamed one turns grey again.
    for (std::size_t j = 0; j < markers.size(); ++j) {
        engine::ColorRect* marker = markers[j].get();
        if (!marker) continue;
        engine::Color colour = kMarkerGrey;
        if (j < slots.size() && !slots[j].name.empty()) colour = slots[j].ready ? kReadyGreen : kReloadingYellow;
        marker->set_color(colour);
    }
}

}  // namespace

engine::Label* UndockedScene::make_hud_label(const engine::String& text, engine::Color colour) {
    auto* label = engine::make_object<engine::Label>();
    label->set_text(text);
    label->add_theme_font_size_override("font_size", 9);
    label->add_theme_color_override("font_color", colour);
    return label;
}

// Each call creates a new style object, so changing one panel's style later does not recolour
// another.
engine::Ref<engine::StyleBoxFlat> UndockedScene::make_panel_style(engine::Color colour) {
    auto style = engine::make_ref<engine::StyleBoxFlat>();
    style->set_bg_color(colour);
    style->set_corner_radius_all(1);
    style->set_content_margin_all(2.0f);
    return style;
}

void UndockedScene::set_status_bar_values(const std::optional<engine::Handle<engine::Node>>& bar, float current,
                                          float max) {
    if (engine::Node* node = live(bar)) node->call("set_values", current, max, false);
}

std::int64_t UndockedScene::whole_seconds_left(float cooldown) {
    if (!(cooldown > 0.0f)) return 0;  // negative and NaN
    // A float can exceed the 64-bit integer range, where a plain cast would be undefined
    // behaviour, hence the saturating one.
    return saturating_cast<std::int64_t>(std::ceil(cooldown));
}

std::string UndockedScene::missile_row_text(const std::string& name, std::uint32_t loaded, std::uint32_t capacity,
                                            const std::string& status) {
    return fmt::format("{} {}/{} {}", name, loaded, capacity, status);
}

// Slots are shown counting from 1. Index 0 named "Cloak" with 2 of 5 and READY gives " [1] Cloak
// 2/5 READY"; with kNoCount as the capacity the amount and its leading space drop out, giving "
// [1] Cloak READY".
std::string UndockedScene::special_row_text(int index, const std::string& name, std::uint32_t count,
                                            std::uint32_t capacity, const std::string& status) {
    const std::string amount = capacity == kNoCount ? std::string() : fmt::format(" {}/{}", count, capacity);
    return fmt::format(" [{}] {}{} {}", index + 1, name, amount, status);
}

void UndockedScene::enter(engine::Node* host, VxWorld* /*world*/) {
    engine::print("[UI] Entered undocked phase");
    const engine::Ref<engine::PackedScene> scene =
        engine::ResourceLoader::load(kHudScenePath).cast<engine::PackedScene>();
    engine::Node* root = scene.is_valid() ? scene->instantiate() : nullptr;
    // Without a scene all handles and the weapons panel stay empty. update still works then: it
    // runs the docking test and the respawn countdown and finds no widget to fill.
    if (!root) return;
    if (host) host->add_child(root);
    hud_root_ = engine::Handle<engine::Node>(root);

    shield_bar_ = find_handle<engine::Node>(*root, "Undocked/TopUI/TopCenter/StatusBarList/ShieldUI");
    energy_bar_ = find_handle<engine::Node>(*root, "Undocked/TopUI/TopCenter/StatusBarList/EnergyUI");
    structure_bar_ = find_handle<engine::Node>(*root, "Undocked/TopUI/TopCenter/StatusBarList/StructureUI");
    velocity_bar_ = find_handle<engine::Node>(*root, "Undocked/TopUI/TopCenter/StatusBarList/VelocityUI");
    target_info_ = find_handle<engine::Node>(*root, "Undocked/BottomUI/TargetInfo");
    radar_ = find_handle<engine::Node>(*root, "Undocked/BottomUI/Radar");

    // The scene also carries the main menu and server message parts, so visibility is set
    // explicitly here rather than left to whatever the scene was saved with.
    if (auto* undocked = root->get_node_as<engine::CanvasItem>(engine::NodePath("Undocked"))) undocked->show();
    if (auto* menu = root->get_node_as<engine::CanvasItem>(engine::NodePath("MainMenu"))) menu->hide();
    if (auto* message = root->get_node_as<engine::CanvasItem>(engine::NodePath("ServerMessage"))) message->hide();
    // queue_free defers the deletion, so the padding is still a child of TopUI while the weapons
    // panel is being added to that same node.
    if (auto* padding = root->get_node_or_null(engine::NodePath("Undocked/TopUI/RightPadding"))) padding->queue_free();

    if (engine::Node* top = root->get_node_or_null(engine::NodePath("Undocked/TopUI"))) {
        weapons_panel_ = build_weapons_panel(*top);
    }

    info_bar_ = find_handle<VxInfoBar>(*root, "Undocked/BottomUI/InfoBar");
    current_info_ = find_handle<VxCurrentInfo>(*root, "Undocked/TopUI/LeftSide/CurrentInfo");
    online_players_ = find_handle<VxOnlinePlayers>(*root, "Undocked/TopUI/LeftSide/OnlinePlayers");
}

// The weapons record goes first because update takes its presence to mean that the panel exists.
// Its nodes hang below the HUD root and go with it.
void UndockedScene::exit(engine::Node* /*host*/) {
    weapons_panel_.reset();
    release_node(hud_root_);
}

// Called from update once per kRefreshPeriod. Each panel is handled on its own, so a missing one
// does not hold back the others.
void UndockedScene::refresh_panels(VxWorld& world) {
    if (VxInfoBar* bar = live(info_bar_)) {
        // The store calls hand over the numbers and update_display is then called by name without
        // arguments, so it has to follow the store it is meant to show.
        bar->store_frame_rate(static_cast<float>(engine::Engine::get_singleton()->get_frames_per_second()));
        bar->call("update_display");
        if (auto* clock = root_child<VxClockSync>(*bar, "ClockSync")) {
            // The clock reports milliseconds and the bar is given seconds: 85 ms is stored as
            // 0.085.
            bar->store_latency(static_cast<float>(clock->mean_round_trip_ms()) / 1000.0f);
            bar->call("update_display");
        }
        if (auto* socket = root_child<VxNetworkSocket>(*bar, "NetworkSocket")) {
            bar->store_rates(VxInfoBar::TrafficRates{
                static_cast<float>(socket->rx_kbps()), static_cast<float>(socket->tx_kbps()),
                static_cast<float>(socket->rx_pps()), static_cast<float>(socket->tx_pps()),
                static_cast<float>(socket->tx_fps()), static_cast<float>(socket->tx_batch_avg())});
            bar->call("update_display");
        }
    }

    const std::int64_t local_id = world.get_local_player_id();
    const PlayerEntry* entry = nullptr;
    // A negative id means there is no local player. It has to be ruled out before the cast, since
    // -1 would become the largest unsigned 64-bit value and be looked up as a real id.
    if (local_id >= 0) {
        const auto found = world.world.players.find(static_cast<std::uint64_t>(local_id));
        if (found != world.world.players.end()) entry = &found->second;
    }
    if (VxCurrentInfo* info = live(current_info_)) {
        info->call("set_player_name", engine::String(world.username));
        info->call("set_funds", world.account_funds());
        // Without an entry in the player list the panel shows team -1 and zeros, so values of an
        // earlier player do not linger.
        info->call("set_team", entry ? std::int64_t{entry->team} : std::int64_t{-1});
        info->call("set_score", entry ? std::int64_t{entry->score} : std::int64_t{0});
        info->call("set_bounty", entry ? std::int64_t{entry->bounty} : std::int64_t{0});
    }

    if (VxOnlinePlayers* list = live(online_players_)) {
        // The list is emptied and refilled on each refresh, which is how players who left
        // disappear; the display is refreshed once, after the last insert.
        list->clear();
        for (const auto& [id, player] : world.world.players) {
            // Names with markup openers are left out rather than shown broken.
            if (player.name.empty() || player.name.find('[') != std::string::npos) continue;
            engine::Dictionary stats;
            stats.set("team", std::int64_t{player.team});
            stats.set("score", player.score);
            stats.set("bounty", player.bounty);
            stats.set("kills", player.kills);
            stats.set("deaths", player.deaths);
            list->update_or_insert_player(player.name, stats);
        }
        list->call("refresh_display");
    }
}

// Needs weapons_panel_ to be set, as it is dereferenced without a test; update checks that before
// it calls update_weapons.
void UndockedScene::rebuild_markers(VxWorld& world, const std::string& ship_def_id) {
    WeaponsPanel& record = *weapons_panel_;
    // The id is recorded before the early return below, so a ship without known mount points is
    // tried once and not again each frame. The old markers are removed in that case too.
    record.markers_def_id = ship_def_id;
    for (auto* list : {&record.gun_markers, &record.turret_markers}) {
        for (const auto& marker : *list) {
            if (engine::ColorRect* node = marker.get()) node->queue_free();
        }
        list->clear();
    }
    engine::Control* canvas = record.hardpoint_canvas.get();
    const std::optional<ShipMountPoints> mounts = world.ship_def_mount_points(ship_def_id);
    if (!canvas || !mounts) return;

    const engine::Vector2 area = canvas->get_custom_minimum_size();
    // Starting at 1 keeps the division below away from zero when there are no mounts or all of
    // them sit at the origin.
    float reach = 1.0f;
    for (const auto* points : {&mounts->gun_mounts, &mounts->turret_mounts}) {
        for (const MountPoint& p : *points) reach = std::max({reach, std::fabs(p.x), std::fabs(p.y)});
    }
    const float cx = area.x * 0.5f;
    const float cy = area.y * 0.5f;
    // Fits the farthest mount into half the shorter side less a 10 pixel margin. On the 62 by 52
    // canvas that is 26 - 10 = 16 pixels, so a reach of 8 gives a scale of 2, and a mount at (8,
    // 4) lands at (31 + 16, 26 - 8) = (47, 18).
    const float scale = (std::min(area.x, area.y) * 0.5f - 10.0f) / reach;
    // The canvas grows downward, the ship's frame upward.
    for (const MountPoint& p : mounts->gun_mounts) {
        record.gun_markers.emplace_back(make_marker(*canvas, cx + p.x * scale, cy - p.y * scale, 5.0f));
    }
    for (const MountPoint& p : mounts->turret_mounts) {
        // Turret markers are a pixel larger than gun markers, which tells the two apart since they
        // share the same colours.
        record.turret_markers.emplace_back(make_marker(*canvas, cx + p.x * scale, cy - p.y * scale, 6.0f));
    }
}

void UndockedScene::show_weapons(const LocalWeaponsSnapshot& snapshot) {
    WeaponsPanel& record = *weapons_panel_;
    colour_markers(record.gun_markers, snapshot.guns);
    colour_markers(record.turret_markers, snapshot.turrets);

    for (std::size_t i = 0; i < record.missile_rows.size(); ++i) {
        // Rows are never removed; those past the end of the snapshot are hidden and come back when
        // a later snapshot is longer.
        if (i >= snapshot.missile_banks.size()) {
            hide_row(record.missile_rows[i]);
            continue;
        }
        const MissileBankStatus& rack = snapshot.missile_banks[i];
        // An empty rack reads EMPTY whatever its ready flag or cooldown says. With 3 missiles
        // left, a ready rack reads RDY and one with 1.2 seconds to go reads "2s".
        std::string status = "EMPTY";
        engine::Color colour = kEmptyGrey;
        if (rack.quantity != 0 && rack.ready) {
            status = "RDY";
            colour = kReadyGreen;
        } else if (rack.quantity != 0) {
            status = fmt::format("{}s", whole_seconds_left(rack.cooldown_remaining));
            colour = kReloadingYellow;
        }
        show_row(record.missile_rows[i], missile_row_text(rack.name, rack.quantity, rack.max_quantity, status),
                 colour);
    }

    for (std::size_t i = 0; i < record.special_rows.size(); ++i) {
        if (i >= snapshot.specials.size()) {
            hide_row(record.special_rows[i]);
            continue;
        }
        const SpecialSlotStatus& special = snapshot.specials[i];
        // Unlike missiles, specials have no empty state: the text and colour follow the ready flag
        // alone, even at a count of zero.
        const std::string status =
            special.ready ? std::string("READY") : fmt::format("{}s", whole_seconds_left(special.cooldown_remaining));
        show_row(record.special_rows[i],
                 special_row_text(static_cast<int>(i), special.name, special.quantity, special.max_quantity, status),
                 special.ready ? kReadyGreen : kCooldownOrange);
    }
}

void UndockedScene::update_weapons(VxWorld& world, const std::string& ship_def_id) {
    // Markers are rebuilt before the snapshot is applied, so new ones get their proper colours in
    // the same frame. Without a snapshot, rows keep their last content and new markers stay grey.
    if (ship_def_id != weapons_panel_->markers_def_id) rebuild_markers(world, ship_def_id);
    if (const std::optional<LocalWeaponsSnapshot> snapshot = world.local_weapons_snapshot()) show_weapons(*snapshot);
}

void UndockedScene::clear_target() {
    if (engine::Node* target = live(target_info_)) target->call("clear_info");
}

UiPhase UndockedScene::update(VxWorld* world, float delta) {
    if (!world) return UiPhase::Stay;
    // Docking is tested first, so a docked player gets no respawn countdown and no HUD work in
    // this frame.
    if (world->docked_at() >= 0) return UiPhase::Docked;

    const std::int64_t local_id = world->get_local_player_id();
    if (local_id >= 0) {
        const Ship* ship = world->world.ship_by_id(static_cast<std::uint64_t>(local_id));
        // The respawning flag lets the countdown start once per death; without it the timer would
        // be set back to 3 seconds in each frame the hull reads zero, and would never run out.
        if (!world->respawning && ship && ship->structure <= 0.0f) {
            world->respawning = true;
            world->respawn_timer = kRespawnDelay;
        }
        // The countdown does not need the ship to exist, so it goes on if the wreck leaves the
        // ship list. After it runs out this test fails, so one request is sent per countdown; if
        // the hull still reads zero afterwards, a new countdown begins.
        if (world->respawn_timer > 0.0f) {
            world->respawn_timer -= delta;
            if (world->respawn_timer <= 0.0f) {
                world->respawning = false;
                world->request_respawn();
            }
        }
    }

    info_timer_ -= delta;
    // The timer starts at 0, so the first update fills the panels at once. It is set back to the
    // full period instead of being topped up, so one long frame causes a single refresh, not
    // several.
    if (info_timer_ <= 0.0f) {
        info_timer_ = kRefreshPeriod;
        refresh_panels(*world);
    }

    // Looked up again instead of reusing the earlier pointer, because the respawn request and the
    // panel refresh have run in between.
    const Ship* ship = local_id >= 0 ? world->world.ship_by_id(static_cast<std::uint64_t>(local_id)) : nullptr;
    if (ship) {
        // Copies: the calls below may change the ship list.
        const std::string def_id = ship->ship_def_id;
        const std::optional<std::uint32_t> lock = ship->lock;
        const float x = ship->x, y = ship->y;
        const float speed = ship->speed, shield = ship->shield, structure = ship->structure, energy = ship->energy;
        // An empty shield or capacitor mount holds nothing: its bar reads 0 of 0.
        const bool no_shield = ship->shield_id.empty(), no_capacitor = ship->capacitor_id.empty();
        // The maxima depend on the hull alone, so they are cached under its definition id and
        // fetched again only when that id changes.
        if (def_id != hud_def_id_) {
            // A hull the registry lacks gives empty bars, not an abort.
            hud_maxima_ = world->registry.find_ship(def_id) ? world->ship_def_hud_maxima(def_id) : ShipHudMaxima{};
            hud_def_id_ = def_id;
        }
        set_status_bar_values(shield_bar_, shield, no_shield ? 0.0f : hud_maxima_.max_shield);
        set_status_bar_values(energy_bar_, energy, no_capacitor ? 0.0f : hud_maxima_.max_energy);
        set_status_bar_values(structure_bar_, structure, hud_maxima_.max_structure);
        set_status_bar_values(velocity_bar_, speed, hud_maxima_.max_velocity);
        // The panel is missing when the scene failed to load or has no TopUI node, and
        // update_weapons does not test for that itself.
        if (weapons_panel_) update_weapons(*world, def_id);
        if (engine::Node* target = live(target_info_)) {
            // No lock and a lock on something the world cannot summarise are treated alike: both
            // clear the target display.
            const std::optional<TargetSummary> summary =
                lock ? world->target_summary(static_cast<std::int64_t>(*lock)) : std::nullopt;
            if (summary) {
                target->call("set_info", engine::String(summary->name), engine::Vector2(summary->x, summary->y),
                             engine::Vector2(x, y), std::int64_t{0}, summary->hostile, summary->shield,
                             summary->structure);
            } else {
                target->call("clear_info");
            }
        }
    } else {
        // Without a local ship the target is cleared, but the bars and weapon rows keep their last
        // values.
        clear_target();
    }

    // Asked a second time because the calls above may have changed the docked state; this way the
    // phase change is reported in the same frame.
    return world->docked_at() >= 0 ? UiPhase::Docked : UiPhase::Stay;
}

}  // namespace vx
