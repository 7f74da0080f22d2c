#pragma once

#include <cstdint>
#include <optional>

#include "core/protocol/client_msg.hpp"
#include "engine/object/class_builder.hpp"
#include "engine/scene/node.hpp"
#include "engine/variant/array.hpp"
#include "engine/variant/packed_arrays.hpp"
#include "engine/variant/string.hpp"
#include "extension/net/transport/frame_buffer.hpp"
#include "extension/net/transport/sender.hpp"

namespace vx {

// What the game bridge handed on since the socket last took its counters.
struct GameBridgeCounters {
    std::uint64_t sent_bytes = 0;
    std::uint32_t sent_messages = 0;
};

// The autoloaded "GameBridge" node: a send-only bridge from scripts, the
// chat log, the world and the clock to the zone connection. Each typed
// sender builds one ClientMsg, encodes it, counts it for the socket's
// traffic statistics and queues it as one frame on the zone connection's
// outbound channel. It holds no game state; the socket wires its sender
// when it opens a zone connection and unwires it when it ends one.
//
// Engine ints arrive as 64-bit values and are narrowed here, through their
// unsigned bit pattern, to the width of their field: the wire keeps the low
// bits (team -1 travels as 255) and nothing is range-checked. Packed ids
// drop their bits 52 to 63.
class VxGameBridge : public engine::Node {
    VX_CLASS(VxGameBridge, engine::Node)

public:
    // Position and presence.
    void send_position(std::int64_t player_id, float x, float y, float heading, float velocity,
                       const engine::String& keys, const engine::String& cloak, std::int64_t timestamp,
                       float old_sector_x, float old_sector_y, std::int64_t error_check,
                       const engine::Array& drones);
    void send_position_inactive();
    void send_jump_drive(float x, float y);

    // Combat reports of the local player.
    void send_gun_fired(std::int64_t player_id, float x, float y, float velocity, float rotation,
                        const engine::String& gun_type, std::int64_t fire_id, std::int64_t timestamp,
                        bool is_turret);
    void send_missile_fired(std::int64_t player_id, float x, float y, float velocity, float rotation,
                            const engine::String& missile_type, std::int64_t fire_id, std::int64_t timestamp,
                            std::int64_t target_id);
    void send_gun_hit(std::int64_t shooter_type, std::int64_t shooter_id, std::int64_t fire_id,
                      std::int64_t target_type, std::int64_t target_id, bool hit_shield, float shield_hp,
                      float structure_hp);
    void send_missile_hit(std::int64_t shooter_type, std::int64_t shooter_id, std::int64_t fire_id,
                          std::int64_t target_type, std::int64_t target_id, bool hit_shield, float shield_hp,
                          float structure_hp);
    void send_special_activation(std::int64_t shooter_type, std::int64_t shooter_id,
                                 const engine::String& special_type, std::int64_t fire_id, float x, float y,
                                 float velocity, float rotation);
    void send_mine_hit(std::int64_t mine_id);
    void send_flare_retarget(std::int64_t flare_id, const engine::PackedInt64Array& missile_ids);
    void send_flare_expired(std::int64_t flare_id);

    // Chat.
    void send_chat_global(const engine::String& message);
    void send_chat_team(const engine::String& message);
    void send_chat_squad(const engine::String& message);
    void send_chat_private(std::int64_t target_id, const engine::String& message);

    // Tracker notices of the local player.
    void send_tracker_docked(std::int64_t player_id);
    void send_tracker_undocked(std::int64_t player_id, double x, double y, double heading, double velocity);
    void send_tracker_ship_change(std::int64_t player_id, const engine::String& ship_def_id,
                                  std::int64_t error_check);
    void send_tracker_team_change(std::int64_t player_id, std::int64_t team_number);
    void send_tracker_score(std::int64_t player_id, std::int64_t score_award);
    void send_tracker_ship_destroyed(std::int64_t player_id, std::int64_t killer_id, std::int64_t veteran_level,
                                     std::int64_t total_bounty, std::int64_t veteran_bounty);

    // Hangar modules.
    void send_buy_module(const engine::String& module_type, const engine::String& def_id);
    void send_sell_module(const engine::String& module_type, const engine::String& def_id);
    void send_equip_module(std::int64_t hangar_slot, const engine::String& module_type, std::int64_t module_slot,
                           const engine::String& def_id);
    void send_unequip_module(std::int64_t hangar_slot, const engine::String& module_type,
                             std::int64_t module_slot);

    // Trade, cargo, squad bases and meteors.
    void send_trade_request_prices(std::int64_t station_id);
    void send_trade_buy(std::int64_t station_id, const engine::String& trade_good_id, std::int64_t quantity);
    void send_trade_sell(std::int64_t station_id, const engine::String& trade_good_id, std::int64_t quantity);
    void send_pickup_cargo(std::int64_t fire_id);
    void send_squad_base_request_info(std::int64_t base_id);
    void send_squad_base_damage(std::int64_t base_id, float damage);
    void send_meteor_damage(std::int64_t meteor_id, std::int64_t player_id, std::int64_t error_check);

    // Code-facing: the zone log-in the socket sends once the zone
    // connection is up.
    void send_zone_login(const engine::String& token);

    // Encodes, counts and queues one message. Unwired: nothing at all, not
    // even counted. A message that does not encode, or does not fit in a
    // frame, is dropped with a warning and not counted; one sent on a closed
    // channel is counted, then dropped with a warning.
    void send(const ClientMsg& message);
    // Replaces the sender (an empty one unwires the bridge); the previous
    // sender is dropped, which lets its connection end.
    void set_sender(Sender<FrameBuffer> sender);
    void clear_sender() { sender_.reset(); }
    bool is_wired() const { return sender_.has_value(); }

    // The counters as they stand, and set back to 0: the socket folds them
    // into its traffic statistics once per frame.
    GameBridgeCounters take_counters();
    std::uint64_t sent_bytes() const { return sent_bytes_; }
    std::uint32_t sent_messages() const { return sent_messages_; }

    static void _bind_methods(engine::ClassBuilder<VxGameBridge>& c);

private:
    std::optional<Sender<FrameBuffer>> sender_;
    std::uint64_t sent_bytes_ = 0;     // wraps
    std::uint32_t sent_messages_ = 0;  // wraps
};

}  // namespace vx
