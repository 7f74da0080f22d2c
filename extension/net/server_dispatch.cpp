// VxNetworkSocket: what each message of the zone server does to the world.
// One handler per message kind, visited so that a kind without a handler
// does not compile. The dispatch keeps nothing between messages: it turns
// wire values into the forms the world's operations take (packed ids, id
// texts, combat pairs, fixed words for small enumerations) and borrows the
// world for each action alone. Print lines and debug events come whether
// or not there is a world, before its action unless a row says otherwise.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "core/protocol/cloak_status.hpp"
#include "core/protocol/error_code.hpp"
#include "engine/object/borrow_guard.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/variant/packed_arrays.hpp"
#include "extension/net/network_socket.hpp"
#include "extension/net/transport/debug_log.hpp"
#include "extension/world/world.hpp"

namespace vx {

namespace {

using Msg = ServerMsg;

// The packed form of a placed or fired object's id at the engine boundary
// (tag 0 carries no owner bits; owner ids keep their low 18 bits).
std::int64_t packed(const BaseId& id) { return static_cast<std::int64_t>(id.to_packed()); }
std::int64_t packed(const FireId& id) { return static_cast<std::int64_t>(id.to_packed()); }

// Squad bases and meteors are named by their packed id in signed decimal.
std::string id_text(const BaseId& id) { return std::to_string(packed(id)); }

// Wire ids keep their 64 bits as the engine's signed ints.
std::int64_t i64(std::uint64_t value) { return static_cast<std::int64_t>(value); }

// 0 none, 1 stealthed, 2 cloaked.
std::int64_t cloak_status(std::string_view text) { return static_cast<std::int64_t>(cloak_status_from_text(text)); }

// The inventory of a print line: ["a", "b"], with quotes and backslashes
// escaped by a backslash and control characters in JSON's escapes.
std::string list_notation(const std::vector<std::string>& entries) {
    // An empty list gives [], and two entries a"b and c give ["a\"b", "c"]. The separator is
    // written before every entry but the first, so none trails at the end.
    std::string out = "[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i) out += ", ";
        out += '"';
        for (const char c : entries[i]) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:
                    // Plain char may be signed, and then a UTF-8 byte such as 0xC3 would be
                    // negative and count as a control character. Read as unsigned it is 195, so
                    // multi-byte text passes through unchanged.
                    if (static_cast<unsigned char>(c) < 0x20) {
                        out += fmt::format("\\u{:04x}", static_cast<unsigned>(static_cast<unsigned char>(c)));
                    } else {
                        out += c;
                    }
            }
        }
        out += '"';
    }
    return out + "]";
}

// Debug events are formatted only when someone listens.
template <class... Args>
void debug(fmt::format_string<Args...> format, Args&&... args) {
    // This saves the formatting but not the arguments, which the caller has evaluated by now.
    // Calls such as packed(m.station_id) run either way, so arguments should stay cheap and free
    // of side effects.
    if (!debug_events_enabled()) return;
    emit_debug(DebugLevel::kDebug, fmt::format(format, std::forward<Args>(args)...));
}

// True when T is exactly one of Ts. The comparison does not strip references or const, so T has to
// be the bare message type.
template <class T, class... Ts>
inline constexpr bool kOneOf = (std::is_same_v<T, Ts> || ...);

// The kinds the client only names in a debug event.
template <class T>
inline constexpr bool kNamedOnly =
    kOneOf<T, Msg::DeathmatchNewGame, Msg::DeathmatchEndGame, Msg::RaceNewGame, Msg::RaceFinished, Msg::RaceEnded,
           Msg::SquadWarStarting, Msg::SquadWarBegin, Msg::SquadWarModeEnded, Msg::SquadWarInProgress,
           Msg::KingOfTheFlag>;

// Visitor with one call operator per message kind, built for a single visit. Handlers take the
// message as an rvalue and may move strings and lists out of it, so anything printed or compared
// has to be read before such a move. A new kind needs an overload here or an entry in kNamedOnly.
class Dispatch {
public:
    explicit Dispatch(const engine::Handle<VxWorld>& world) : world_(world) {}

    // Ships and players.
    void operator()(Msg::Position&& m) { position(m); }
    // Shares the position template with Position, so only the fields that template reads reach the
    // world.
    void operator()(Msg::PositionEx&& m) { position(m); }
    // Adds the ship in two steps: a shared borrow finds out whether the local player's ship is
    // already there, then a separate mutable borrow adds the newcomer.
    void operator()(Msg::PlayerJoined&& m) {
        engine::print(fmt::format("[net] PlayerJoined pid={} name='{}' team={} pos=({:.0f},{:.0f})", m.player_id,
                                  m.name, static_cast<unsigned>(m.team), m.x, m.y));
        VxWorld* w = world_.get();
        if (!w) return;
        bool local_ship_exists = false;
        {
            // The enclosing braces end this shared borrow before with_world takes a mutable one,
            // so the two never overlap. Only the bool is carried out of the scope.
            auto reading = engine::borrow(*w);
            const std::int64_t local = reading->get_local_player_id();
            // Both conditions are needed. With local id 7, a join for 7 is skipped only if ship 7
            // exists; without the ship it is added as usual, and a join for 9 goes to add_ship
            // whether or not ship 9 is known.
            local_ship_exists = local == i64(m.player_id) && reading->world.ship_by_id(m.player_id) != nullptr;
        }
        if (local_ship_exists) {
            engine::print("[net] skipping PlayerJoined for local player (ship already exists)");
            return;
        }
        with_world([&](VxWorld& world) {
            world.add_ship(i64(m.player_id), m.name, m.x, m.y, m.team, m.ship_def_id, m.invuln_timer);
        });
    }
    void operator()(Msg::PlayerLeft&& m) {
        engine::print(fmt::format("[net] PlayerLeft pid={}", m.player_id));
        with_world([&](VxWorld& w) { w.player_left(i64(m.player_id)); });
    }
    void operator()(Msg::ZoneWelcome&& m) {
        with_world([&](VxWorld& w) { w.on_local_player_assigned(m.player_id, m.aux_id); });
    }
    // The "unhandled:" prefix marks kinds whose content goes to the debug event and nowhere else;
    // the world is not touched.
    void operator()(Msg::Clock&& m) { debug("unhandled: Clock time_diff={}", m.time_diff); }
    void operator()(Msg::TimeSyncReply&& m) {
        with_world([&](VxWorld& w) { w.forward_time_sync(m.client_time, m.server_time); });
    }
    void operator()(Msg::HangarAck&& m) {
        // Only records the result. HangarAck and HangarDone skip both check_hangar_message and
        // apply_hangar_update, unlike the slot messages further down.
        with_world([&](VxWorld& w) { w.set_pending_hangar_result(HangarResult::HangarAck{m.value}); });
    }
    void operator()(Msg::Error&& m) {
        with_world([&](VxWorld& w) { w.on_server_error(std::string(error_code_text(m.code))); });
    }
    void operator()(Msg::PlayerList&& m) {
        with_world([&](VxWorld& w) {
            // All rows go in under one borrow. Nothing here removes players missing from the list,
            // so it adds to or updates the entries and does not replace them as a whole.
            for (const PlayerListEntry& row : m.players) {
                w.upsert_player_entry(i64(row.player_id), row.name, row.team, row.score, row.bounty, row.aux_text);
            }
        });
    }
    void operator()(Msg::ZoneInfo&& m) {
        VxWorld* w = world_.get();
        if (!w) return;
        // The borrow lasts for this statement only, so it has ended before the loop below takes
        // its own. The zone's data goes in before its objects, and m is passed without a move
        // because the loop still reads m.objects.
        engine::borrow_mut(*w)->apply_zone_info(m);
        // Each object gets its own borrow and a fresh look at the handle, so if the world goes
        // away partway through, the remaining objects are skipped.
        for (const ZoneObject& object : m.objects) {
            const std::string kind(object.obj_type.type_text());
            const std::string destination(object.obj_type.destination());
            with_world([&](VxWorld& world) {
                world.spawn_zone_object(packed(object.id), object.name, kind, object.x, object.y, object.level,
                                        destination, object.team);
            });
        }
    }

    // Shots, hits and specials.
    void operator()(Msg::GunFired&& m) {
        // Gun shots and missiles share add_projectile and differ in the last three arguments: a
        // gun shot passes target -1, false and its turret flag, while MissileFired passes its
        // target, true and false.
        with_world([&](VxWorld& w) {
            w.add_projectile(packed(m.fire_id), m.shooter.pair_type(), m.shooter.pair_id(), m.x, m.y, m.velocity,
                             m.rotation, m.gun_type, -1, false, m.is_turret);
        });
    }
    void operator()(Msg::MissileFired&& m) {
        // A missile without a target gets -1, the same value every gun shot passes; a target id of
        // 42 stays 42.
        const std::int64_t target = m.target_id ? i64(*m.target_id) : -1;
        with_world([&](VxWorld& w) {
            w.add_projectile(packed(m.fire_id), m.shooter.pair_type(), m.shooter.pair_id(), m.x, m.y, m.velocity,
                             m.rotation, m.missile_type, target, true, false);
        });
    }
    void operator()(Msg::MissilePosition&& m) {
        with_world(
            [&](VxWorld& w) { w.update_missile_position(packed(m.fire_id), m.x, m.y, m.velocity, m.rotation); });
    }
    void operator()(Msg::GunHit&& m) { hit(m); }
    void operator()(Msg::MissileHit&& m) { hit(m); }
    void operator()(Msg::SpecialActivation&& m) {
        with_world([&](VxWorld& w) {
            w.add_special_projectile(packed(m.fire_id), m.shooter.pair_type(), m.shooter.pair_id(), m.special_type,
                                     m.x, m.y, m.velocity, m.rotation);
        });
    }
    void operator()(Msg::MineHit&& m) {
        // Takes the mine away and does nothing else; no damage is applied by this handler.
        with_world([&](VxWorld& w) { w.remove_projectile(packed(m.mine_id)); });
    }
    void operator()(Msg::MissilesDecoyed&& m) {
        // The keys stay unsigned here, without the signed cast that packed() makes, because the
        // world call takes the flare and the missiles as 64-bit unsigned values.
        std::vector<std::uint64_t> keys;
        keys.reserve(m.missile_ids.size());
        for (const FireId& id : m.missile_ids) keys.push_back(id.to_packed());
        with_world([&](VxWorld& w) { w.apply_missiles_decoyed(m.flare_id.to_packed(), keys); });
    }
    void operator()(Msg::FlareExpired&& m) {
        with_world([&](VxWorld& w) { w.remove_projectile(packed(m.flare_id)); });
    }
    void operator()(Msg::AiShipAdded&& m) { ai_ship(m); }
    void operator()(Msg::AiShipAddedShort&& m) { ai_ship(m); }
    void operator()(Msg::WorldSnapshot&& m) {
        // The size has to be read here, since the action below moves the bytes out of the message.
        engine::print(fmt::format("[net] WorldSnapshot ({} bytes)", m.world_data.size()));
        with_world([&](VxWorld& w) {
            const engine::PackedByteArray bytes(std::move(m.world_data));
            w.apply_snapshot(bytes);
        });
    }

    // Stations, docking and the trackers.
    void operator()(Msg::StationAggro&& m) {
        // Built before the borrow, so the conversion happens even when there is no world to
        // receive it.
        const engine::PackedInt64Array ids(m.kos_ids.begin(), m.kos_ids.end());
        with_world([&](VxWorld& w) { w.update_station_aggro(packed(m.station_id), ids); });
    }
    void operator()(Msg::TrackerDocked&& m) {
        engine::print(fmt::format("[net] TrackerDocked pid={}", m.player_id));
        with_world([&](VxWorld& w) {
            // Read before mark_ship_docked, so the comparison below uses the id as it stood when
            // the message arrived.
            const std::int64_t local = w.get_local_player_id();
            w.mark_ship_docked(i64(m.player_id));
            // The local player docks at the first station while not docked.
            if (i64(m.player_id) == local && w.docked_station_id < 0) {
                // Takes the front of the world's own station list, not a station named by the
                // message. A value of 12 is left alone; -1 becomes the first station's packed id,
                // or stays -1 when the list is empty, so a later dock message can still fill it.
                w.docked_station_id = w.world.stations.empty() ? -1 : packed(w.world.stations.front().id);
            }
        });
    }
    void operator()(Msg::TrackerUndocked&& m) {
        with_world([&](VxWorld& w) { w.mark_ship_undocked(i64(m.player_id), m.x, m.y, m.heading, m.velocity); });
    }
    void operator()(Msg::TrackerShipChange&& m) {
        with_world([&](VxWorld& w) { w.update_ship_def(i64(m.player_id), m.ship_def_id); });
    }
    void operator()(Msg::TrackerTeamChange&& m) {
        with_world([&](VxWorld& w) { w.update_ship_team(i64(m.player_id), m.team); });
    }
    void operator()(Msg::TrackerScore&& m) {
        // Score and bounty travel through the same call: this one passes the award with 0 for the
        // bounty, and TrackerBounty passes 0 for the award with its bounty.
        with_world([&](VxWorld& w) { w.update_tracker_stats(i64(m.player_id), m.score_award, 0, false, false); });
    }
    void operator()(Msg::TrackerShipDestroyed&& m) {
        with_world([&](VxWorld& w) { w.mark_ship_destroyed(i64(m.player_id), i64(m.killer_id), m.bounty); });
    }
    void operator()(Msg::TrackerBounty&& m) {
        with_world([&](VxWorld& w) { w.update_tracker_stats(i64(m.player_id), 0, m.bounty, false, false); });
    }
    void operator()(Msg::StationCaptured&& m) {
        debug("station captured: {} → team {}", m.name, static_cast<unsigned>(m.team));
        with_world([&](VxWorld& w) { w.on_station_captured(packed(m.station_id), m.team); });
    }
    void operator()(Msg::StationDestroyed&& m) {
        debug("station destroyed: {}", m.name);
        with_world([&](VxWorld& w) { w.on_station_destroyed(packed(m.station_id)); });
    }

    // Chat, notices and news.
    void operator()(Msg::Chat&& m) {
        // Null for every channel but Private, and the recipient is then given as -1. The pointer
        // looks into m.channel, which is not moved from, so it stays valid while the line is
        // built.
        const auto* to = std::get_if<ChatChannel::Private>(&m.channel.value);
        ChatLine line{std::string(m.channel.label()), m.sender_id, to ? i64(to->player_id) : -1,
                      std::move(m.message)};
        // The line is captured by reference and moved inside the action. That works because
        // with_world runs an action at most once.
        with_world([&](VxWorld& w) { w.push_chat_line(std::move(line)); });
    }
    void operator()(Msg::NewsBounty&& m) {
        debug("unhandled: NewsBounty affected={} amount={} buyer={} name={}", m.affected, m.amount, m.buyer, m.name);
    }
    void operator()(Msg::ServerNotice&& m) {
        with_world([&](VxWorld& w) { w.push_server_notice(std::move(m.text)); });
    }
    void operator()(Msg::NewsSquadBaseKill&& m) {
        debug("unhandled: NewsSquadBaseKill base={} killer={} bounty={} zone={}", packed(m.base), m.killer, m.bounty,
              m.zone);
    }
    void operator()(Msg::NewsSquadBaseUpgrade&& m) {
        debug("unhandled: NewsSquadBaseUpgrade base={} level={} value={}", packed(m.base),
              static_cast<unsigned>(m.level), m.value);
    }
    void operator()(Msg::NewsTransfer&& m) {
        debug("unhandled: NewsTransfer receiver={} amount={} sender={}", m.receiver, m.amount, m.sender);
    }
    void operator()(Msg::NewsNewbieBash&& m) {
        debug("unhandled: NewsNewbieBash location={} attacker={} victim={} loss={} bounty={}", m.location, m.attacker,
              m.victim, m.loss, m.bounty);
    }

    // Squad bases.
    void operator()(Msg::SquadBaseSpawned&& m) {
        // All squad base handlers build their key with id_text, so a base spawned under one text
        // is found again by the later messages for the same id. A handler that formatted the id
        // differently would miss it.
        with_world([&](VxWorld& w) { w.spawn_squad_base(id_text(m.base_id), m.x, m.y); });
    }
    void operator()(Msg::SquadBaseDestroyed&& m) {
        with_world([&](VxWorld& w) { w.destroy_squad_base(id_text(m.base_id)); });
    }
    void operator()(Msg::SquadBaseInfo&& m) {
        // The move iterators take the strings out of m.guns, so the list must not be read from the
        // message after this; the other fields are still intact for the call below.
        const engine::PackedStringArray guns(std::make_move_iterator(m.guns.begin()),
                                             std::make_move_iterator(m.guns.end()));
        with_world([&](VxWorld& w) {
            w.update_squad_base_info(id_text(m.base_id), m.x, m.y, m.level, m.structure_hp, guns, m.shield_level,
                                     m.missile_ammo);
        });
    }
    void operator()(Msg::SquadBaseActionOk&& m) {
        with_world([&](VxWorld& w) { w.squad_base_action_ok(id_text(m.base_id), m.action, m.new_value); });
    }
    void operator()(Msg::SquadBaseRemoved&& m) {
        // Removed and destroyed bases end in the same world call, which gets the id alone and so
        // cannot tell the two cases apart.
        with_world([&](VxWorld& w) { w.destroy_squad_base(id_text(m.base_id)); });
    }

    // Trade, modules and the hangar.
    void operator()(Msg::TradePrices&& m) {
        std::vector<std::pair<std::string, std::int64_t>> kept;
        for (TradeListing& listing : m.listings) {
            // Goods without a price are left out, not passed on as 0. Listings of ore at 50 and
            // ice with no price leave the single pair (ore, 50).
            if (listing.price) kept.emplace_back(std::move(listing.good), *listing.price);
        }
        // Counts the kept listings, not the received ones, and has to come before the action,
        // which moves the list away.
        debug("TradePrices station_id={} listings={}", packed(m.station_id), kept.size());
        with_world([&](VxWorld& w) { w.apply_trade_prices(packed(m.station_id), std::move(kept)); });
    }
    void operator()(Msg::TradeOk&& m) {
        with_world([&](VxWorld& w) { w.funds = m.funds; });
        // Here the event follows the world update. The funds above are overwritten with the
        // server's figure, not adjusted by the trade.
        debug("trade ok: good={} qty={} funds={}", m.good, m.qty, m.funds);
    }
    void operator()(Msg::HangarCargo&& m) {
        with_world([&](VxWorld& w) {
            // A false check drops the message with nothing applied. The check sees the whole
            // message, so in the handlers that move fields into the world it has to stay ahead of
            // those moves.
            if (w.check_hangar_message(m)) w.set_hangar_cargo(m.hangar_slot, m.cargo);
        });
    }
    void operator()(Msg::ModuleInventoryState&& m) {
        // Printed before the check, so a refused inventory still shows in the output, and before
        // the action, which moves type and inv out of the message.
        engine::print(fmt::format("[net] ModuleInventoryState type={} inv={} funds={}", m.type, list_notation(m.inv),
                                  m.funds));
        with_world([&](VxWorld& w) {
            if (w.check_hangar_message(m)) w.apply_module_inventory(std::move(m.type), std::move(m.inv), m.funds);
        });
    }
    void operator()(Msg::HangarModules&& m) {
        with_world([&](VxWorld& w) {
            if (w.check_hangar_message(m)) w.apply_hangar_module_list(m.hangar_slot, m.module_type, std::move(m.def_ids));
        });
    }
    void operator()(Msg::PriceChange&& m) {
        debug("unhandled: PriceChange station={} good={}", packed(m.station), m.good);
    }
    void operator()(Msg::PriceChangeExpired&& m) {
        debug("unhandled: PriceChangeExpired station={} good={}", packed(m.station), m.good);
    }
    void operator()(Msg::HangarDone&&) {
        with_world([&](VxWorld& w) { w.set_pending_hangar_result(HangarResult::HangarDone{}); });
    }
    void operator()(Msg::HangarSlotSet&& m) {
        with_world([&](VxWorld& w) {
            if (!w.check_hangar_message(m)) return;
            // The slot's loadout goes in before the event, so it is already in place when the
            // record of the change is handed over.
            w.apply_hangar_slot_loadout(m.hangar_slot, m.loadout);
            hangar_event(w, HangarResult::SlotSet{m.loadout.ship_def_id, m.hangar_slot, m.funds});
        });
    }
    void operator()(Msg::HangarSlotCleared&& m) {
        with_world([&](VxWorld& w) {
            if (!w.check_hangar_message(m)) return;
            // Only the record describes the cleared slot; no loadout is written here, unlike in
            // HangarSlotSet.
            hangar_event(w, HangarResult::SlotCleared{m.hangar_slot, m.aux_amount, m.funds});
        });
    }
    void operator()(Msg::HangarSlotSelected&& m) {
        with_world([&](VxWorld& w) {
            if (!w.check_hangar_message(m)) return;
            hangar_event(w, HangarResult::SlotSelected{m.hangar_slot, m.aux_amount, m.funds});
        });
    }
    void operator()(Msg::ServerLoadout&& m) {
        with_world([&](VxWorld& w) {
            // Replaces the stored loadout as a whole by a move, and records no pending hangar
            // result.
            if (w.check_hangar_message(m)) w.server_loadout = std::move(m.loadout);
        });
    }

    // Cargo, meteors and wrecks.
    void operator()(Msg::CargoSpawned&& m) {
        // The packed fire_id is the cargo's key, and CargoRemoved has to pack its id the same way
        // to name the same piece.
        with_world([&](VxWorld& w) { w.spawn_cargo(packed(m.fire_id), m.def_id, m.quantity, m.x, m.y); });
    }
    void operator()(Msg::CargoRemoved&& m) {
        with_world([&](VxWorld& w) { w.remove_cargo(packed(m.fire_id)); });
    }
    void operator()(Msg::MeteorSpawned&& m) {
        with_world([&](VxWorld& w) {
            // Meteors are keyed by the id_text form, as squad bases are; the life and destroy
            // messages below build the same text to reach this meteor.
            w.spawn_meteor(id_text(m.meteor_id), m.heading, m.target_name, m.meteor_type, m.life, m.time_elapsed);
        });
    }
    void operator()(Msg::MeteorLife&& m) {
        with_world([&](VxWorld& w) { w.update_meteor_life(id_text(m.meteor_id), m.life); });
    }
    void operator()(Msg::MeteorDestroyed&& m) {
        with_world([&](VxWorld& w) { w.destroy_meteor(id_text(m.meteor_id), m.killer); });
    }
    void operator()(Msg::DebrisSpawned&& m) {
        with_world([&](VxWorld& w) {
            // Debris has plain 64-bit wire ids, so they are cast directly and not packed like the
            // ids of cargo or projectiles.
            w.spawn_debris(i64(m.id), i64(m.owner_id), m.visual_id, m.ship_def_id, m.x, m.y, m.heading);
        });
    }
    void operator()(Msg::DebrisRemoved&& m) {
        with_world([&](VxWorld& w) { w.remove_debris(i64(m.id)); });
    }
    void operator()(Msg::ShipStats&& m) {
        with_world([&](VxWorld& w) {
            // Figures for a ship the world does not know are dropped, not kept for when it
            // appears. For a known ship both values are overwritten directly.
            if (Ship* ship = w.world.ship_by_id(m.id)) {
                ship->shield = m.shield_hp;
                ship->structure = m.structure_hp;
            }
        });
    }

    // What the client does not act on.
    void operator()(Msg::DeathmatchBaseHealth&& m) {
        debug("unhandled: DeathmatchBaseHealth base={} damage={}", static_cast<unsigned>(m.base), m.damage);
    }
    // The constraint keeps this template to the listed kinds. Without it T&& would accept any
    // message, and a new kind with no handler would compile and be swallowed here.
    template <class T>
        requires kNamedOnly<T>
    void operator()(T&&) {
        // The name is asked of a default-built message of the same kind; the received one is not
        // read. It is built even when nobody listens, because it is an argument.
        debug("unhandled: {}", Msg(T{}).name());
    }
    void operator()(Msg::NeutralShip&& m) { debug("unhandled: NeutralShip raw={}", m.raw); }
    void operator()(Msg::AdminMute&& m) { debug("unhandled: AdminMute player_id={}", m.player_id); }
    void operator()(Msg::AdminTransfer&& m) {
        debug("unhandled: AdminTransfer player_id={} amount={}", m.player_id, m.amount);
    }
    void operator()(Msg::AdminActionOk&& m) { debug("unhandled: AdminActionOk action={}", m.action); }
    void operator()(Msg::AdminActionFailed&& m) {
        debug("unhandled: AdminActionFailed action={} reason={}", m.action, m.reason);
    }
    // Empty on purpose of the visit: std::visit needs a callable overload for every alternative,
    // including one that has no effect.
    void operator()(Msg::Ignored79&&) {}

private:
    // Looks the world up, borrows it mutably and holds the borrow until the action returns. An
    // action must therefore work on the reference it is given and not call with_world again. With
    // no world the action does not run, and its message is not queued for later.
    template <class Action>
    void with_world(Action&& action) {
        if (VxWorld* w = world_.get()) {
            auto borrowed = engine::borrow_mut(*w);
            action(*borrowed);
        }
    }

    // Serves both position kinds. The cloak word becomes its number on the way, so "stealthed"
    // arrives as 1.
    template <class Report>
    void position(const Report& m) {
        with_world([&](VxWorld& w) {
            w.update_position(i64(m.player_id), m.x, m.y, m.heading, m.velocity, cloak_status(m.cloak),
                              i64(m.timestamp), m.keys);
        });
    }

    // Gun and missile hits pass the same fields through one call, which carries no mark of the
    // weapon kind beyond the packed fire id.
    template <class Hit>
    void hit(const Hit& m) {
        with_world([&](VxWorld& w) {
            w.apply_hit(m.target.pair_type(), m.target.pair_id(), packed(m.fire_id), m.hit_shield, m.shield_hp,
                        m.structure_hp);
        });
    }

    // Owned (a drone) only when the owner, read as a signed id, is above 0.
    template <class Added>
    void ai_ship(const Added& m) {
        // Owner 42 stays 42 and a missing owner becomes 0. An id of 2^64 - 1 reads as -1 when
        // signed, and the test below turns that into 0 as well.
        const std::int64_t owner = m.owner_id ? i64(*m.owner_id) : 0;
        with_world([&](VxWorld& w) {
            w.add_ai_ship(i64(m.id), m.name, m.x, m.y, m.team, m.ship_def_id, m.invuln_timer, owner > 0 ? owner : 0);
        });
    }

    // The hangar changes first; the record then tells the screens.
    static void hangar_event(VxWorld& w, HangarResult record) {
        // The record is read here and moved away on the next line, so swapping the two calls would
        // apply a moved-from record.
        w.apply_hangar_update(record);
        w.set_pending_hangar_result(std::move(record));
    }

    // A reference, not a copy: the handle must outlive the visitor. It does in
    // dispatch_server_msg, where the visitor is a temporary that ends with the visit.
    const engine::Handle<VxWorld>& world_;
};

}  // namespace

// Consumes the message: the moved variant gives each handler an rvalue, so the caller must not
// read the message afterwards. The handler runs to its end before this returns.
void VxNetworkSocket::dispatch_server_msg(const engine::Handle<VxWorld>& world, ServerMsg&& message) {
    std::visit(Dispatch(world), std::move(message.value));
}

}  // namespace vx
