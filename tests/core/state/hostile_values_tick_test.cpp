// Any float of a zone snapshot is valid input: whatever a server sends in a
// position, heading, speed, radius or timer, the tick must neither abort,
// hang nor step outside a list. Each test takes the busy zone, puts hostile
// values into its floats and runs frames of drone AI and tick on it.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/def/registry.hpp"
#include "core/protocol/zone_state_wire.hpp"
#include "core/state/sim_config.hpp"
#include "core/state/tick_event.hpp"
#include "core/state/world_state.hpp"
#include "core/util/abort.hpp"
#include "core/util/rng.hpp"
#include "tests/core/state/busy_zone_fixture.hpp"

namespace vx {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMax = std::numeric_limits<float>::max();

// As an index it lies past the end of every list here, and adding 1 to it wraps to 0.
constexpr std::uint32_t kFar = std::numeric_limits<std::uint32_t>::max();

// Squaring 1e30 or the largest float overflows to infinity, while 4e9 squared is 1.6e19 and stays
// finite, so both kinds of distance arithmetic are covered. The NaNs differ only in their sign.
const float kHostile[] = {kInf, -kInf, kNaN, -kNaN, kMax, -kMax, 1e30f, -1e30f, 4e9f};

// Every float of the zone state, found through the records' wire field
// lists, with its path for failure messages when `paths` is given.
class FloatFinder {
  public:
    explicit FloatFinder(std::vector<std::string>* paths = nullptr) : paths_(paths) {}

    // The pointers lead into the given world and hold only while its lists keep their size. The
    // result is moved out of the member, so each search uses a new finder.
    std::vector<float*> find(WorldState& world) {
        visit(world, "world");
        return std::move(found_);
    }

  private:
    // Recurses by kind of type until it reaches a float. Types that match no branch, such as
    // integers and strings, end the walk silently. A float added to a record is covered as soon as
    // it is in that record's wire field list.
    template <class T>
    void visit(T& value, const std::string& path) {
        using namespace wire_detail;
        if constexpr (std::is_same_v<T, float>) {
            found_.push_back(&value);
            if (paths_) paths_->push_back(path);
        } else if constexpr (IsOptional<T>::value) {
            // An empty optional contributes no float, so the number found depends on how much of
            // the zone is filled in.
            if (value) visit(*value, path);
        } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
            for (std::size_t i = 0; i < value.size(); ++i)
                visit(value[i], paths_ ? fmt::format("{}[{}]", path, i) : path);
        } else if constexpr (MapLike<T>) {
            // Only the mapped values are visited; keys stay as they are.
            for (auto& [key, mapped] : value)
                visit(mapped, paths_ ? fmt::format("{}[{}]", path, key) : path);
        } else if constexpr (IsStdVariant<T>::value) {
            // Just the alternative held at the moment is visited, so the zone has to contain a
            // kind of value for its floats to be found.
            std::visit([&](auto& alternative) { visit(alternative, path); }, value);
        } else if constexpr (WireUnionWrapper<T>) {
            visit(value.value, path);
        } else if constexpr (WireRecord<T>) {
            // Expands the tuple of field descriptors and visits each member through its pointer,
            // in the order of the field list.
            std::apply(
                [&](const auto&... field) {
                    (visit(value.*field.member,
                           paths_ ? fmt::format("{}.{}", path, field.name) : path),
                     ...);
                },
                wire_record_fields<T>());
        }
    }

    std::vector<std::string>* paths_;
    std::vector<float*> found_;
};

class HostileValues : public ::testing::Test {
  protected:
    // Runs frames as the world node does; false with a failure on an abort.
    bool survives(WorldState world, int frames, const std::string& what) {
        // The world is taken by value, so the frames run on a private copy and the caller's zone
        // stays unchanged. The result lets a caller stop early, since the recorded failure does
        // not end the test.
        SimConfig config;
        config.local_player = 100;
        // The same seed before each run makes a failure repeat on its own, whichever cases ran
        // before it.
        reseed_thread_rng(7);
        try {
            for (int frame = 0; frame < frames; ++frame) {
                // The drone inputs are set first, so the tick of the same frame acts on them.
                world.run_drone_ai(registry, config.local_player, kFrame);
                (void)world.tick(registry, config, kFrame);
            }
        } catch (const CoreAbort& abort) {
            ADD_FAILURE() << what << ": " << abort.message() << " at " << abort.file() << ":"
                          << abort.line();
            return false;
        }
        return true;
    }

    static constexpr float kFrame = 1.0f / 60.0f;
    // Must stay above the zone: members are initialised in the order of declaration, and the zone
    // is built from the registry.
    const DefRegistry registry = DefRegistry::builtin();
    const WorldState zone = test::busy_zone(registry);
};

TEST_F(HostileValues, TheBusyZoneFindsWorkForEveryStep) {
    // The cases below only mean something if the zone itself is lively.
    WorldState world = zone;
    SimConfig config;
    config.local_player = 100;
    std::vector<std::size_t> kinds;
    // 60 frames of 1/60 s make one second.
    for (int frame = 0; frame < 60; ++frame) {
        world.run_drone_ai(registry, config.local_player, kFrame);
        for (const TickEvent& event : world.tick(registry, config, kFrame))
            kinds.push_back(event.value.index());
    }
    // std::unique only drops equal neighbours, so the kinds have to be sorted before they are
    // counted.
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    EXPECT_GE(kinds.size(), 6u) << "distinct kinds of events in a second of the busy zone";
}

TEST_F(HostileValues, AnyOneFloatMayHoldAnyValue) {
    std::vector<std::string> paths;
    WorldState names = zone;
    const std::size_t count = FloatFinder(&paths).find(names).size();
    // Guards against a walk that misses most of the state, which would let the loop below pass
    // with little tested. Even 301 floats with nine values each make 2709 runs of ten frames.
    ASSERT_GT(count, 300u);
    for (std::size_t i = 0; i < count; ++i) {
        for (const float value : kHostile) {
            // Each run starts from a new copy of the zone, so only one float is hostile at a time.
            // Index i must name the same float in every copy, or the path in the message would be
            // wrong.
            WorldState world = zone;
            *FloatFinder().find(world)[i] = value;
            // Stops at the first failure, as one cause could otherwise fail for many floats and
            // values.
            if (!survives(std::move(world), 10, fmt::format("{} = {}", paths[i], value))) return;
        }
    }
}

TEST_F(HostileValues, EveryFloatHostileAtOnce) {
    for (const float value : kHostile) {
        WorldState world = zone;
        for (float* f : FloatFinder().find(world)) *f = value;
        survives(std::move(world), 120, fmt::format("every float {}", value));
    }
    // Mixed: the floats take the hostile values in turn.
    WorldState world = zone;
    std::size_t i = 0;
    // There are nine hostile values, so the tenth float starts over with infinity. Neighbouring
    // fields get different values, which a run with one value for all of them cannot offer.
    for (float* f : FloatFinder().find(world)) *f = kHostile[i++ % std::size(kHostile)];
    survives(std::move(world), 120, "mixed");
}

// The decoder checks no relation between fields, so indexes, counts, keys
// and owners may contradict the lists they name.
TEST_F(HostileValues, FieldsThatContradictEachOther) {
    struct Case {
        const char* what;
        std::function<void(WorldState&)> spoil;
    };
    const Case cases[] = {
        {"slots past the specials",
         [](WorldState& w) {
             for (Ship& s : w.ships) {
                 s.timed_slot = 99;
                 s.detector_slot = kFar;
                 // The size itself is the first index past the end, the case a comparison with <=
                 // instead of < would let through; the other two slots are far beyond it.
                 s.rapid_slot = static_cast<std::uint32_t>(s.specials.size());
                 s.active_special = "cloak1";
                 s.cloak_active = s.detector_active = s.rapid_missile_active = true;
             }
         }},
        {"special input past the specials",
         [](WorldState& w) {
             // The specials are asked for through the input here, a separate way to an index from
             // the slot fields of the case above.
             w.ships[0].input.special = 8;
             w.ships[1].input.special = kFar;
         }},
        {"no specials, racks or mounts",
         [](WorldState& w) {
             for (Ship& s : w.ships) {
                 s.specials.clear();
                 s.racks.clear();
                 s.guns.clear();
                 s.turrets.clear();
                 // The inputs still ask for a special and a missile, so the emptied lists are not
                 // simply left unused.
                 s.input.special = 0;
                 s.input.fire_missile = true;
             }
             w.stations[0].turrets.clear();
             w.stations[0].racks.clear();
         }},
        {"next rack far past the racks",
         [](WorldState& w) {
             for (Ship& s : w.ships) s.next_rack = 255;
         }},
        {"empty charges and ammo in use",
         [](WorldState& w) {
             // The lists keep their length and only the supplies are gone, so indexes stay valid
             // while the counts must not drop below 0.
             for (SpecialSlot& slot : w.ships[0].specials) slot.count = 0;
             for (MissileRack& rack : w.ships[0].racks) rack.ammo = 0;
             for (MissileRack& rack : w.stations[0].racks) rack.ammo = 0;
         }},
        {"special kinds that contradict their definitions",
         [](WorldState& w) {
             SpecialKind kind = SpecialKind::Flare;
             for (SpecialSlot& slot : w.ships[0].specials) {
                 slot.kind = kind;
                 // 5 and 13 have no common factor, so the steps pass through 13 different kinds
                 // before one repeats.
                 kind = static_cast<SpecialKind>((static_cast<int>(kind) + 5) % 13);
             }
         }},
        {"locks and targets naming nothing",
         [](WorldState& w) {
             w.ships[0].lock = station_lock_key(12345);
             w.ships[0].input.target_request = 77777;
             w.ships[1].lock = 0;
             w.ships[1].input.cycle = -1;
             for (Projectile& p : w.projectiles) {
                 // Other behaviours have no target, so get_if returns null for them and they are
                 // left alone.
                 if (auto* homing = std::get_if<ProjectileBehavior::Homing>(&p.behavior.value)) {
                     homing->target = CombatId{CombatId::Station{BaseId{IdOwner{}, 4242}}};
                 }
             }
         }},
        {"histories whose head and count contradict their samples",
         [](WorldState& w) {
             // Three different contradictions: a head and count far beyond the samples, a count
             // with no samples at all, and a list of 80 that agrees with its own count but is
             // longer than the 64 samples a buffer keeps.
             w.position_buffers[100].head = 1000;
             w.position_buffers[100].count = 5000;
             w.position_buffers[200].samples.clear();
             w.position_buffers[200].count = 64;
             w.position_buffers[3].samples.resize(80);
             w.position_buffers[3].head = 79;
             w.position_buffers[3].count = 80;
         }},
        {"drones whose owners are missing, themselves or each other",
         [](WorldState& w) {
             w.ships[3].controller.value = ShipController::Drone{999};
             w.ships[2].controller.value = ShipController::Drone{3};
             w.ships[4].controller.value = ShipController::Drone{4};
             // Life and structure are set so that the ship naming 4 as its owner counts as alive
             // and is not passed over as a wreck.
             w.ships[4].ai.life = LifeState::Alive;
             w.ships[4].structure = 10.0f;
             w.ships[0].controller.value = ShipController::Drone{200};
             w.ships[1].controller.value = ShipController::Drone{100};
             for (Ship& s : w.ships) {
                 s.drone_slot = 255;
                 // A slot number of 255 out of 0 slots: the share of the circle must not be worked
                 // out by dividing by this count.
                 s.drone_slots = 0;
                 s.drone_mode = DroneMode::Return;
             }
         }},
        {"repeated ids",
         [](WorldState& w) {
             // The shared id is also that of the local player, so every lookup by id has several
             // ships to choose from.
             for (Ship& s : w.ships) s.id = 100;
             for (Projectile& p : w.projectiles) p.id = w.projectiles[0].id;
             w.stations.push_back(w.stations[0]);
         }},
        {"credit and attackers naming nothing",
         [](WorldState& w) {
             for (Ship& s : w.ships) {
                 s.credit_to = CombatId{CombatId::Station{BaseId{IdOwner{IdOwner::Squad{5}}, 6}}};
                 s.last_attacker = CombatId{CombatId::Ai{31337}};
                 // Structure and life disagree: a negative structure on a ship still marked alive.
                 s.structure = -1.0f;
                 s.ai.life = LifeState::Alive;
             }
             for (Projectile& p : w.projectiles) p.owner = CombatId{};
         }},
        {"station streaks at their limits",
         [](WorldState& w) {
             w.stations[0].aggro[100] =
                 AggroEntry{std::numeric_limits<std::uint32_t>::max(), -1e30f};
             // The same id a thousand times, so the list is both long and full of duplicates.
             w.stations[0].kos_ids.assign(1000, 100);
             w.stations[0].shot_seq = kFar;
             for (Ship& s : w.ships) s.shot_seq = kFar;
         }},
        {"counters and clock at their limits",
         [](WorldState& w) {
             // A frame lasts about 16.7 ms, so the clock passes its largest value in the first
             // tick. Unsigned counters wrap to 0 there, and the run goes on with times smaller
             // than those already stored.
             w.time_ms = std::numeric_limits<std::uint64_t>::max() - 5;
             w.tick_count = std::numeric_limits<std::uint64_t>::max();
             w.next_debris_id = std::numeric_limits<std::uint64_t>::max();
         }},
    };
    for (const Case& c : cases) {
        WorldState world = zone;
        c.spoil(world);
        // Checks that the spoiled zone, including the special name set above, still uses only ids
        // the registry knows, so a failure below comes from the contradiction itself.
        ASSERT_TRUE(world.unknown_definition_ids(registry).empty()) << c.what;
        survives(std::move(world), 120, c.what);
    }
}

}  // namespace
}  // namespace vx
