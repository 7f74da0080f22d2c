#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/def/loadout.hpp"
#include "core/def/registry.hpp"
#include "core/protocol/client_msg.hpp"
#include "core/protocol/player_account.hpp"
#include "core/protocol/server_msg.hpp"
#include "core/protocol/zone_entry.hpp"
#include "core/state/hash_map.hpp"
#include "core/state/hash_set.hpp"
#include "core/state/local_player.hpp"
#include "core/state/ship_input.hpp"
#include "core/state/sim_config.hpp"
#include "core/state/world_state.hpp"
#include "engine/object/handle.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"
#include "engine/variant/packed_arrays.hpp"
#include "engine/variant/string.hpp"
#include "engine/variant/variant.hpp"
#include "extension/root_child.hpp"
#include "extension/world/chat_line.hpp"
#include "extension/world/hangar_result.hpp"
#include "extension/world/local_control.hpp"
#include "extension/world/local_weapons_snapshot.hpp"
#include "extension/world/node_registry.hpp"
#include "extension/world/ship_card.hpp"
#include "extension/world/ship_hud_maxima.hpp"
#include "extension/world/ship_mount_points.hpp"
#include "extension/world/ship_visual_setup.hpp"
#include "extension/world/ship_visual_state.hpp"
#include "extension/world/projectile_visual_record.hpp"
#include "extension/world/station_spawner.hpp"
#include "extension/entities/ship_visual.hpp"
#include "extension/world/target_summary.hpp"
#include "extension/world/world_command.hpp"

namespace vx {

class VxGameBridge;

// The client's copy of the zone the player is in, autoloaded once as
// "World". It owns the zone state and the definition registry, the local
// player's session, account and hangar, the queues the interface drains and
// the outbox of network requests, and one registry per kind of visual node
// so that server messages and simulation events find the node of an id.
// Everything runs on the engine's main thread.
//
// The members are defined over several sources by family: this one holds
// construction, the ready step, registration and the pending results and
// text queues.
class VxWorld : public engine::Node {
    VX_CLASS(VxWorld, engine::Node)

  public:
    static constexpr int kHangarSlots = 4;
    static constexpr std::int64_t kShipsZ = 10;
    static constexpr std::int64_t kProjectilesZ = 20;
    static constexpr std::int64_t kObjectsZ = -10;

    VxWorld();

    void _ready() override;

    void _physics_process(double delta) override;

    // --- ships and players ---
    void set_local_player(std::int64_t id);
    void add_ship(std::int64_t id, const engine::String& name, float x, float y, std::int64_t team,
                  const engine::String& ship_def_id, float invuln_timer);
    void add_ai_ship(std::int64_t id, const engine::String& name, float x, float y, std::int64_t team,
                     const engine::String& ship_def_id, float invuln_timer, std::int64_t owner_id);
    void remove_ship(std::int64_t id);
    void player_left(std::int64_t id);
    void mark_ship_destroyed(std::int64_t id, std::int64_t killer_id, std::int64_t bounty);
    void mark_ship_docked(std::int64_t id);
    void mark_ship_undocked(std::int64_t id, float x, float y, float heading, float velocity);
    void update_ship_def(std::int64_t id, const engine::String& ship_def_id);
    void update_ship_team(std::int64_t id, std::int64_t team);
    void update_ship_stats(std::int64_t id, float shield_hp, float shield_max, float structure_hp);
    void update_position(std::int64_t id, float x, float y, float heading, float velocity,
                         std::int64_t cloak_status, std::int64_t timestamp, const engine::String& keys);
    // Refuses with "Invalid definition ID." before changing anything when an
    // id the ship would use is unknown.
    void equip_ship(std::int64_t id, const engine::String& ship_def_id, const engine::String& shield_id,
                    const engine::String& capacitor_id, const engine::String& generator_id,
                    const engine::String& gun_id, const engine::String& missile_id,
                    const engine::PackedStringArray& specials);
    void apply_server_loadout();
    void update_tracker_stats(std::int64_t player_id, std::int64_t score_delta, std::int64_t bounty,
                              bool killed, bool died);
    void clear_tracker_stats();
    engine::String player_name(std::int64_t player_id) const;
    std::int64_t player_id_by_name(const engine::String& name) const;
    engine::String ships_dump() const;
    // Not engine-visible. The shared core of every ship arrival: builds the
    // ship (from `loadout`, or a default one for its kind), puts it in the
    // list in place of an earlier ship with the id, resets its position
    // history and creates or refreshes its visual.
    void spawn_ship(std::int64_t id, std::string name, std::int64_t team, std::string ship_def_id,
                    ShipKind kind, float x, float y, float protection_time,
                    std::optional<std::uint64_t> owner_id, std::optional<ShipLoadout> loadout);
    void upsert_player_entry(std::int64_t player_id, std::string name, std::int64_t team, std::int64_t score,
                             std::int64_t bounty, std::string_view extra);
    void on_local_player_assigned(std::uint64_t player_id, std::uint64_t second);
    // 0 for the local player, 2 for ids 1 to 99999, 1 for every other id.
    ShipKind ship_kind_for_id(std::int64_t id) const;

    // --- ship visual management (not engine-visible) ---
    void ensure_ship_visual(std::int64_t id, const ShipVisualSetup& spec);
    void update_ship_visual(std::int64_t id, const ShipVisualState& state);
    void refresh_local_ship_refs();
    void undock_ship_visual(std::int64_t id, float x, float y, float heading, float speed);
    void dock_ship_visual(std::int64_t id);
    void flash_ship_shield(std::int64_t id);
    void destroy_ship_visual(std::int64_t id, std::int64_t killer_id, std::int64_t bounty);
    void apply_ship_def_to_visual(std::int64_t id, const std::string& ship_def_id, std::int32_t turret_slots,
                                  float max_velocity, float max_structure, float collider_radius);
    void set_ship_visual_team(std::int64_t id, std::int64_t team);
    void ship_turret_fired(std::int64_t id, float heading);
    void play_ship_special_effect(std::int64_t shooter_id, const std::string& special_id,
                                  std::string_view kind_name, float x, float y);
    void set_mine_teams(std::uint64_t fire_id, std::int64_t team, std::int64_t local_team_value);
    // The visual spec of a ship of the zone state; aborts on an unknown hull.
    ShipVisualSetup ship_visual_setup_of(const Ship& ship) const;

    // --- projectiles and hits ---
    void add_projectile(std::int64_t fire_id, std::int64_t shooter_type, std::int64_t shooter_id, float x, float y,
                        float velocity, float heading, const engine::String& def_id, std::int64_t target_id,
                        bool is_missile, bool is_turret);
    void add_special_projectile(std::int64_t fire_id, std::int64_t shooter_type, std::int64_t shooter_id,
                                const engine::String& special_type, float x, float y, float velocity,
                                float heading);
    void remove_projectile(std::int64_t fire_id);
    // Never removes the projectile from the zone copy.
    void apply_hit(std::int64_t target_type, std::int64_t target_id, std::int64_t fire_id, bool hit_shield,
                   float shield_hp, float structure_hp);
    void update_missile_position(std::int64_t fire_id, float x, float y, float velocity, float heading);
    // Not engine-visible: the zone server's missile decoys.
    void apply_missiles_decoyed(std::uint64_t flare_id, const std::vector<std::uint64_t>& missile_ids);
    // Creates the visual of a projectile unless `fire_id` has one already.
    void spawn_projectile_visual(std::uint64_t fire_id, const ProjectileVisualRecord& record);
    // Frees, without detonation, every visual whose projectile is gone.
    void sweep_projectile_visuals();
    // The identity of a shooter or target from its engine pair (types 0 and
    // 1 are players, 2 a station, 3 an AI ship).
    static CombatId shooter_identity(std::int64_t type, std::int64_t id);
    // The team byte of that shooter's ship or station, 0 when there is none.
    std::uint8_t shooter_team(std::int64_t type, std::int64_t id) const;

    // --- cargo, meteors, squad bases and debris ---
    void spawn_cargo(std::int64_t fire_id, const engine::String& def_id, std::int64_t quantity, float x, float y);
    void remove_cargo(std::int64_t fire_id);
    void spawn_meteor(const engine::String& meteor_id, float heading, const engine::String& target_name,
                      std::int64_t meteor_type, float life, float time_elapsed);
    void update_meteor_life(const engine::String& meteor_id, float life);
    void destroy_meteor(const engine::String& meteor_id, const engine::String& killer);
    void spawn_squad_base(const engine::String& base_id, float x, float y);
    void update_squad_base_info(const engine::String& base_id, float x, float y, std::int64_t level,
                                float structure_hp, const engine::PackedStringArray& guns, std::int64_t shield_level,
                                std::int64_t missile_ammo);
    void squad_base_action_ok(const engine::String& base_id, const engine::String& action, float new_value);
    void destroy_squad_base(const engine::String& base_id);
    void spawn_debris(std::int64_t id, std::int64_t owner_id, std::int64_t visual_id, const engine::String& ship_def_id,
                      float x, float y, float heading);
    // Not engine-visible: the zone server's wreck removal.
    void remove_debris(std::int64_t id);
    std::int64_t debris_count() const;
    float debris_x_at(std::int64_t idx) const;
    float debris_y_at(std::int64_t idx) const;

    // --- the physics frame (not engine-visible) ---
    // Advances the zone copy by one tick of `dt` seconds and brings every
    // visual up to date with it.
    void sync_simulation_frame(float dt);
    // Docking at the nearest station in range, or undocking, by the dock key.
    void handle_dock_key();
    // Engine milliseconds plus the synchronised clock's offset.
    std::uint64_t simulation_time_ms() const;
    // One tick event's visual effects and reports; `timestamp` goes into
    // the reports.
    void handle_tick_event(const TickEvent& event, std::uint64_t timestamp);

    // --- pending results and text queues (not engine-visible) ---
    void push_server_notice(std::string text);
    void push_chat_line(ChatLine line);
    void push_host_line(std::string text);
    // Replaces the pending outcome (the one pending is dropped).
    void set_pending_hangar_result(HangarResult result) { pending_hangar_result = std::move(result); }
    // Takes the pending outcome, leaving it empty; a screen puts back a kind
    // it does not handle with set_pending_hangar_result.
    HangarResult take_pending_hangar_result() { return pending_hangar_result.take(); }
    // The interface drains each queue once per frame, in the order appended.
    std::vector<ChatLine> take_chat_lines() { return std::exchange(chat_lines, {}); }
    std::vector<std::string> take_server_notices() { return std::exchange(server_notices, {}); }
    std::vector<HostLine> take_host_lines() { return std::exchange(host_lines, {}); }
    // The network client takes the whole outbox once per frame.
    std::vector<WorldCommand> take_outbox() { return std::exchange(outbox, {}); }
    void queue_command(WorldCommand command) { outbox.push_back(std::move(command)); }

    // --- local ship input and reports (not engine-visible) ---
    // Whether a control of the root viewport has the keyboard focus.
    static bool control_has_focus();
    // The local ship's controls for this tick; takes the pending target and
    // the mouse heading from `control` and keeps its digit latches.
    static ShipInput sample_ship_input(LocalControl& control);
    // "S", "U", "D", "L", "R", "A" for the shield and the held controls.
    static std::string input_keys_text(bool shield_up);
    // The alive drones of `local_id`, in ship-list order.
    static std::vector<DroneState> collect_own_drone_states(const std::vector<Ship>& ships,
                                                            std::uint64_t local_id);
    // The reports go through the game bridge; without one, nothing.
    void report_position(std::uint64_t player_id, const std::string& keys, const std::string& cloak, float x,
                         float y, float heading, float speed, std::uint64_t timestamp,
                         std::vector<DroneState> drones) const;
    void report_gun_fired(std::uint64_t player_id, const std::string& gun_id, FireId projectile,
                          std::uint64_t timestamp, float x, float y, float speed, float heading,
                          bool turret) const;
    void report_missile_fired(std::uint64_t player_id, const std::string& missile_id, FireId projectile,
                              std::uint64_t timestamp, float x, float y, float speed, float heading,
                              std::optional<std::uint64_t> target) const;
    void report_hit(FireId projectile, const CombatId& target) const;
    void report_special_used(const CombatId& shooter, const std::string& special_id, FireId projectile,
                             float x, float y, float speed, float heading) const;

    // --- zone description, snapshot and clearing ---
    void set_map_size(float size);
    float map_size() const;
    void clear();
    void apply_snapshot(const engine::PackedByteArray& world_data);
    void spawn_zone_object(std::int64_t id, const engine::String& name, const engine::String& obj_type, float x,
                           float y, std::int64_t level, const engine::String& destination, std::int64_t team);
    // Not engine-visible: clears, then takes the zone's extent.
    void apply_zone_info(const ServerMsg::ZoneInfo& info);

    // --- projectile visuals (not engine-visible) ---
    // Removes the visual of `fire_id`: a node with a "detonate" method is
    // asked to detonate (and frees itself), any other is freed.
    void remove_projectile_visual(std::uint64_t fire_id);

    // --- stations, docking and respawn ---
    void update_station_aggro(std::int64_t station_packed_id, const engine::PackedInt64Array& kos_ids);
    void request_respawn();
    void tick_respawn(double dt);
    bool is_respawning() const { return respawning; }
    bool is_docked() const { return docked_station_id >= 0; }
    std::int64_t docked_at() const { return docked_station_id; }
    void dock_at(std::int64_t station_id);
    void undock();
    std::int64_t station_count() const;
    std::int64_t station_id_at(std::int64_t idx) const;
    // Engine-visible as "docked_station_id", the field's name.
    std::int64_t docked_station_value() const { return docked_station_id; }
    float station_x(std::int64_t station_id) const;
    float station_y(std::int64_t station_id) const;
    std::int64_t station_team(std::int64_t station_id) const;
    engine::PackedInt64Array flying_ship_ids() const;
    // Not engine-visible: the station messages of the network client, the
    // undock step.
    void on_station_captured(std::int64_t packed, std::uint8_t team);
    void on_station_destroyed(std::int64_t packed);
    void request_undock();
    // The definition id of the station a packed id names (sequence and
    // owner), or "" for a negative id or no match.
    std::string station_def_id_of(std::int64_t packed) const;
    // Why the ship of the selected hangar slot cannot be built, or none:
    // the check `request_undock` makes before it changes anything.
    std::optional<std::string> undock_fault(const std::string& ship_def,
                                            const std::optional<ShipLoadout>& loadout) const;
    // The first station whose whole packed id is `packed`, or nullptr.
    const Station* station_by_packed(std::int64_t packed) const;

    // --- session ---
    std::int64_t get_local_player_id() const;
    engine::String get_auth_token() const;
    void set_auth_credentials(const engine::String& username, const engine::String& password,
                              std::int64_t zone_id, const engine::String& game_host,
                              std::int64_t game_port);
    engine::String take_last_server_error();
    // The zone server's latest error when one arrived after `cursor`, which
    // then moves up to it; "" when none is new. Every reader keeps its own
    // cursor (start at 0, or at `server_error_serial` to skip earlier ones),
    // so several readers each see every error, whoever else reads it.
    std::string server_error_after(std::uint64_t& cursor) const;
    // Not engine-visible: the network client's calls for the account road.
    void on_auth_connected();
    void login_after_register();
    void apply_login(std::uint64_t player_id, const PlayerAccount& account, std::uint64_t session_timestamp);
    void on_zone_token(std::string token, std::uint64_t zone_id);
    void on_server_error(const std::string& text);
    void forward_time_sync(std::uint64_t send_ms, std::uint64_t server_ms);

    // --- requests queued in the outbox ---
    void install_module(std::int64_t hangar_slot, const engine::String& module_type,
                        std::int64_t module_slot, const engine::String& def_id);
    void uninstall_module(std::int64_t hangar_slot, const engine::String& module_type,
                          std::int64_t module_slot);
    void request_trade_prices(std::int64_t station_id);
    void request_trade_buy(std::int64_t station_id, const engine::String& trade_good_id,
                           std::int64_t quantity);
    void request_trade_sell(std::int64_t station_id, const engine::String& trade_good_id,
                            std::int64_t quantity);
    void buy_ship_into(const engine::String& ship_def_id, std::int64_t slot);
    void sell_hangar_ship(std::int64_t slot);
    void swap_to_hangar_slot(std::int64_t slot);
    void set_local_ship_position(float x, float y, float heading);
    void set_local_ship_team(std::int64_t team);
    // Queues a ship purchase; also the hangar screen's purchase button.
    void queue_buy_ship(std::string ship_def_id, std::int64_t slot);
    // Where set_local_ship_position reads the wall clock (ms since 1970);
    // tests pin it.
    using WallClock = std::uint64_t (*)();
    void set_wall_clock(WallClock clock) { wall_clock_ = clock; }

    // --- hangar and module inventory: queries ---
    std::int64_t account_funds() const { return funds; }
    std::int64_t account_selected_slot() const { return selected_slot; }
    engine::String hangar_ship_def_at(std::int64_t slot) const;
    std::int64_t hangar_special_count(std::int64_t hangar_slot) const;
    std::int64_t hangar_ship_max_shield_tier(std::int64_t hangar_slot) const;
    std::int64_t hangar_ship_max_capacitor_tier(std::int64_t hangar_slot) const;
    std::int64_t hangar_ship_max_generator_tier(std::int64_t hangar_slot) const;
    engine::PackedStringArray gun_inventory_dump_detailed() const;
    std::int64_t hangar_ship_max_gun_tier(std::int64_t hangar_slot) const;
    std::int64_t hangar_ship_cargo_slots(std::int64_t hangar_slot) const;
    engine::String hangar_shield_at(std::int64_t hangar_slot) const;
    engine::String hangar_capacitor_at(std::int64_t hangar_slot) const;
    engine::String hangar_generator_at(std::int64_t hangar_slot) const;
    engine::String hangar_turret_at(std::int64_t hangar_slot, std::int64_t turret_slot) const;
    std::int64_t hangar_turret_slot_count(std::int64_t hangar_slot) const;
    std::int64_t hangar_missile_bank_count(std::int64_t hangar_slot) const;
    engine::String hangar_missile_bank_at(std::int64_t hangar_slot, std::int64_t bank_slot) const;
    std::int64_t missile_inventory_count_of(const engine::String& def_id) const;
    std::int64_t special_inventory_count_of(const engine::String& def_id) const;
    engine::String hangar_special_at(std::int64_t hangar_slot, std::int64_t special_slot) const;
    engine::String hangar_ship_name_at(std::int64_t hangar_slot) const;
    engine::PackedStringArray hangar_cargo_dump(std::int64_t hangar_slot) const;
    std::int64_t hangar_cargo_qty(std::int64_t slot, const engine::String& def_id) const;
    std::int64_t hangar_cargo_stack_count(std::int64_t slot) const;
    std::int64_t hangar_cargo_total(std::int64_t slot) const;
    std::int64_t gun_inventory_count() const;
    engine::String gun_inventory_dump() const;
    std::int64_t module_inventory_count(const engine::String& module_type) const;
    std::int64_t gun_inventory_count_of(const engine::String& def_id) const;
    engine::String hangar_gun_at(std::int64_t hangar_slot, std::int64_t gun_slot) const;
    std::int64_t hangar_gun_slot_count(std::int64_t hangar_slot) const;

    // --- hangar and module inventory: operations of the network client and screens ---
    std::optional<ShipLoadout> hangar_loadout(std::int64_t slot) const;
    std::string installed_module_at(std::int64_t hangar_slot, std::string_view module_type,
                                    std::int64_t module_slot) const;
    void apply_hangar_slot_loadout(std::int64_t slot, ShipLoadout loadout);
    // A HangarResult of kind 11, 12 or 13; any other kind changes nothing.
    void apply_hangar_update(const HangarResult& update);
    void apply_hangar_module_list(std::int64_t slot, std::string_view module_type,
                                  std::vector<std::string> ids);
    void set_hangar_cargo(std::int64_t slot, std::vector<SlotData> cargo);
    void apply_module_inventory(std::string module_type, std::vector<std::string> ids,
                                std::int64_t new_funds);
    // Whether a hangar or loadout message names only hangar slots and
    // definitions the registry has (an empty id where a mount may be empty).
    // When it does not: one warning naming the message and the bad value,
    // and false; the network client then applies nothing of the message.
    bool check_hangar_message(const ServerMsg::HangarSlotSet& m) const;
    bool check_hangar_message(const ServerMsg::HangarSlotCleared& m) const;
    bool check_hangar_message(const ServerMsg::HangarSlotSelected& m) const;
    bool check_hangar_message(const ServerMsg::HangarModules& m) const;
    bool check_hangar_message(const ServerMsg::HangarCargo& m) const;
    bool check_hangar_message(const ServerMsg::ModuleInventoryState& m) const;
    bool check_hangar_message(const ServerMsg::ServerLoadout& m) const;

    // --- trade prices ---
    std::int64_t trade_price(std::int64_t station_id, const engine::String& trade_good_id) const;
    // Replaces every cached price of the station with `prices`, in order (a
    // good listed twice keeps the later price).
    void apply_trade_prices(std::int64_t station_id,
                            std::vector<std::pair<std::string, std::int64_t>> prices);

    // --- queries of the zone and the local ship ---
    float local_ship_energy() const;
    bool ship_exists(std::int64_t id) const;
    std::int64_t ship_node_count() const;
    std::int64_t projectile_node_count() const;
    engine::Variant get_local_ship_node() const;
    void set_pending_target(std::int64_t target_id);
    bool is_hostile_target(std::int64_t target_id) const;
    float distance_to_target(float target_x, float target_y) const;
    engine::String local_ship_def_id() const;
    float local_ship_x() const;
    float local_ship_y() const;
    std::int64_t local_ship_team() const;
    std::int64_t ship_team_id(std::int64_t id) const;
    std::int64_t ship_count() const;
    engine::String ship_missile_def_at(std::int64_t player_id, std::int64_t bank_slot) const;
    std::int64_t ship_special_count(std::int64_t player_id) const;
    float ship_special_cooldown_remaining(std::int64_t player_id, std::int64_t slot) const;
    float ship_x(std::int64_t id) const;
    float ship_y(std::int64_t id) const;
    engine::String ship_name(std::int64_t id) const;
    float ship_shield_hp(std::int64_t id) const;
    float ship_structure_hp(std::int64_t id) const;
    engine::String ship_gun_def_at(std::int64_t id, std::int64_t gun_slot) const;
    std::int64_t ship_gun_count(std::int64_t id) const;
    engine::String ship_shield_id(std::int64_t id) const;
    engine::String ship_capacitor_id(std::int64_t id) const;
    engine::String ship_generator_id(std::int64_t id) const;
    // Abort on an unknown shield or capacitor id of the ship.
    float ship_max_energy(std::int64_t id) const;
    float ship_max_shield(std::int64_t id) const;
    std::int64_t projectile_count() const;
    // Not engine-visible: the visual registered under the local player id,
    // or nullptr.
    engine::Node2D* local_ship_visual() const;
    // None when the registry lacks the ship definition.
    std::optional<ShipMountPoints> ship_def_mount_points(std::string_view ship_def_id) const;
    // The definition with its best default parts; aborts on an unknown id.
    ShipHudMaxima ship_def_hud_maxima(std::string_view ship_def_id) const;

    // --- definition dumps, ship cards and HUD summaries ---
    engine::PackedStringArray gun_defs_dump() const;
    engine::PackedStringArray shield_defs_dump() const;
    engine::PackedStringArray capacitor_defs_dump() const;
    engine::PackedStringArray generator_defs_dump() const;
    engine::PackedStringArray missile_defs_dump() const;
    engine::PackedStringArray special_defs_dump() const;
    engine::PackedStringArray trade_good_defs_dump() const;
    engine::String def_name(const engine::String& def_id) const;
    // Not engine-visible. The card aborts when the ship's best loadout names
    // a part the registry lacks.
    ShipCard ship_card(const std::string& ship_def_id, const ShipDef& ship) const;
    // One card per purchasable ship definition, in the registry's order.
    std::vector<ShipCard> purchasable_ship_cards() const;
    std::vector<ShipCard> collect_purchasable_ship_cards() const;
    std::optional<TargetSummary> target_summary(std::int64_t target_id) const;
    // None without a local ship; warns once per gun, turret or rack whose
    // definition is missing.
    std::optional<LocalWeaponsSnapshot> local_weapons_snapshot() const;
    // "{id}:{price}" per trade good, in list order.
    std::vector<std::string> trade_price_entries(std::int64_t station_id,
                                                 const std::vector<TradeGoodDef>& goods) const;

    static void _bind_methods(engine::ClassBuilder<VxWorld>& c);

    // ---- Simulation state ----
    WorldState world;
    DefRegistry registry;
    SimConfig sim_config;
    LocalPlayer local_player;

    // ---- Node registries ----
    NodeRegistry<std::int64_t, VxShipVisual> ship_nodes;
    bool show_server_positions_copy = false;  // ship_nodes' copy of show_server_positions
    NodeRegistry<std::uint64_t, engine::Node2D> projectile_nodes;
    GodotStationSpawner station_spawner;
    NodeRegistry<std::uint64_t, engine::Node2D> cargo_nodes;
    NodeRegistry<std::string, engine::Node2D> meteor_nodes;
    NodeRegistry<std::string, engine::Node2D> squad_base_nodes;
    std::optional<engine::Handle<engine::Node>> zone_object_container;
    NodeRegistry<std::int64_t, engine::Node2D> debris_nodes;  // no container: children of the world
    std::vector<engine::Handle<engine::Node2D>> zone_object_nodes;  // freed by clear

    // ---- Handles of other autoload nodes ----
    engine::Handle<VxGameBridge> game_bridge;
    LocalControl local_control;

    // ---- Session ----
    std::string username;
    std::string password;
    std::string zone_token;
    std::string game_host = "127.0.0.1";
    std::int64_t game_port = 2200;
    std::int64_t zone_id = 200;
    std::uint64_t account_player_id = 0;
    std::uint64_t session_timestamp = 0;
    std::optional<std::vector<ZoneEntry>> zone_list;
    std::optional<std::string> last_connection_error;
    std::optional<std::string> last_server_error;
    // The latest server error and how many have arrived, for the readers of
    // `server_error_after`; `take_last_server_error` clears neither.
    std::string latest_server_error;
    std::uint64_t server_error_serial = 0;
    // Why the last undock request left the player docked, for the docked
    // screen; empty after an undock that worked, and after docking.
    std::string undock_refusal;
    bool register_then_login = false;
    bool direct_zone_token = false;
    bool auth_lost = false;
    bool login_done = false;
    bool auth_connected = false;
    bool game_connected = false;

    // ---- Queues and the outbox ----
    std::vector<ChatLine> chat_lines;
    std::vector<std::string> server_notices;
    std::vector<HostLine> host_lines;
    std::vector<WorldCommand> outbox;
    HangarResult pending_hangar_result;

    // ---- Account, hangar and trade (one entry per hangar slot 0 to 3) ----
    std::int64_t funds = 0;
    std::uint8_t selected_slot = 0;
    std::array<std::optional<std::string>, kHangarSlots> hangar_ship_defs;
    std::array<std::vector<SlotData>, kHangarSlots> hangar_cargo;
    std::array<std::vector<std::string>, kHangarSlots> hangar_guns;
    std::array<std::vector<std::string>, kHangarSlots> hangar_turrets;
    std::array<std::vector<std::string>, kHangarSlots> hangar_specials;
    std::array<std::string, kHangarSlots> hangar_shields;
    std::array<std::string, kHangarSlots> hangar_capacitors;
    std::array<std::string, kHangarSlots> hangar_generators;
    std::array<std::vector<SlotData>, kHangarSlots> hangar_missile_banks;
    HashMap<std::string, std::vector<std::string>> module_inventory;
    // (packed station id, trade good id) -> price
    std::map<std::pair<std::int64_t, std::string>, std::int64_t> trade_prices;
    std::optional<ShipLoadout> server_loadout;

    // ---- What the zone description carries besides its extent ----
    // Kept for the network client; nothing in the world reads them.
    std::uint64_t zone_aux_id = 0;
    float zone_aux_a = 0.0f;
    float zone_aux_b = 0.0f;
    std::vector<std::string> zone_aux_names;

    // ---- Docking, respawn, team and debugging ----
    std::int64_t docked_station_id = -1;
    float respawn_timer = -1.0f;
    bool respawning = false;
    std::int64_t local_team = 1;
    bool show_server_positions = false;

  private:
    // The registration of each family of engine-visible methods, called in
    // the family order by _bind_methods.
    static void bind_ship_methods(engine::ClassBuilder<VxWorld>& c);
    static void bind_projectile_methods(engine::ClassBuilder<VxWorld>& c);
    static void bind_object_methods(engine::ClassBuilder<VxWorld>& c);
    static void bind_zone_methods(engine::ClassBuilder<VxWorld>& c);
    static void bind_station_methods(engine::ClassBuilder<VxWorld>& c);
    static void bind_session_methods(engine::ClassBuilder<VxWorld>& c);
    static void bind_outbox_methods(engine::ClassBuilder<VxWorld>& c);
    static void bind_hangar_methods(engine::ClassBuilder<VxWorld>& c);
    static void bind_trade_methods(engine::ClassBuilder<VxWorld>& c);
    static void bind_query_methods(engine::ClassBuilder<VxWorld>& c);
    static void bind_dump_methods(engine::ClassBuilder<VxWorld>& c);

    void report(ClientMsg message) const;

    // Places and restyles the visual of one ship of the zone copy.
    void show_ship(const Ship& ship);
    // Moves every projectile visual to its projectile.
    void place_projectile_visuals();
    // The packed ids of the local player's mines as they stood before this
    // frame's tick.
    HashSet<std::uint64_t> local_mines_;

    // The root's child `name` as a T, or nullptr (no tree, no root, no such
    // child or another class).
    template <class T>
    T* root_child(const char* name) const {
        return vx::root_child<T>(*this, name);
    }

    // The local ship (the ship under the local player id), or nullptr.
    const Ship* local_ship() const;
    // The first ship with `id`, or nullptr.
    const Ship* ship_of(std::int64_t id) const;

    // Hangar slot `slot` as an index, when it is one (0 to 3; negative
    // numbers count as out of range).
    static std::optional<std::size_t> hangar_index(std::int64_t slot);

    WallClock wall_clock_ = nullptr;

    // A new Node2D container named `name` at `z_index`, added as a child.
    engine::Node2D* add_container(const char* name, std::int64_t z_index);
};

}  // namespace vx
