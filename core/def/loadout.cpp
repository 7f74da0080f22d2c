/*
 * Builds default loadouts from the registry and prices existing ones. Both public builders go
 * through build_default, which looks up the hull first, since its tier limits steer the choice of
 * parts, then picks one part of each kind and only then fills the slots. A hull or kind that
 * yields nothing aborts, so a returned loadout is complete. Pricing only gathers the ids and
 * leaves the summing to loadout_parts_price.
 */
#include "core/def/loadout.hpp"

#include <fmt/format.h>

#include <utility>

#include "core/def/loadout_price.hpp"
#include "core/def/registry.hpp"
#include "core/util/abort.hpp"
#include "core/util/math.hpp"

namespace vx {

namespace {

constexpr const char* kLoadoutFile = "def/loadout";

// What the builder reports when no part of one kind qualifies. The best-mode
// text takes the hull id as passed in and the hull's limit for the kind.
struct PartKind {
    const char* best_format;
    // The line numbers are fixed values handed to core_abort together with kLoadoutFile; they do
    // not follow the position of code in this file.
    int best_line;
    const char* basic_message;
    int basic_line;
};

// clang-format off
constexpr PartKind kGunKind{"no gun fits ship '{}' (max_gun_tier={})", 57, "no gun exists in registry", 62};
constexpr PartKind kShieldKind{"no shield fits ship '{}' (max_shield_tier={})", 85, "no shield exists in registry", 90};
constexpr PartKind kCapacitorKind{"no capacitor fits ship '{}' (max_capacitor_tier={})", 113, "no capacitor exists in registry", 118};
constexpr PartKind kGeneratorKind{"no generator fits ship '{}' (max_generator_tier={})", 141, "no generator exists in registry", 146};
// clang-format on
constexpr int kNoMissileLine = 164;

// The part of one kind for the mode. Keys are (tier, cost); best mode keeps
// the greatest key within the limit, the last met among equals, basic mode
// the smallest key, the first met among equals.
template <class Def>
const Def& choose_part(const DefTable<Def>& table, LoadoutMode mode, std::uint8_t max_tier,
                       const PartKind& kind, std::string_view ship_def_id) {
    const Def* chosen = nullptr;
    // Pairs compare tier first and cost only between equal tiers, so basic mode prefers (1, 500)
    // to (2, 300) although the latter costs less.
    auto key = [](const Def& def) {
        return std::pair<std::uint8_t, std::int64_t>(def.tier, def.cost);
    };
    for (const Def& def : table) {
        if (mode == LoadoutMode::Best) {
            if (def.tier > max_tier) continue;
            // With a limit of 2 and the keys (1, 500), (2, 300), (2, 300), (3, 100) in table
            // order, best mode skips the last and ends on the third, because >= lets an equal key
            // replace the earlier one. Basic mode ends on the first.
            if (chosen == nullptr || key(def) >= key(*chosen)) chosen = &def;
        } else {
            if (chosen == nullptr || key(def) < key(*chosen)) chosen = &def;
        }
    }
    if (chosen == nullptr) {
        if (mode == LoadoutMode::Best) {
            // The format string comes from a table at run time, so fmt cannot check it while
            // compiling. Each best_format must suit exactly these arguments, in this order: hull
            // id, then limit.
            core_abort(fmt::format(fmt::runtime(kind.best_format), ship_def_id,
                                   static_cast<unsigned>(max_tier)),
                       kLoadoutFile, kind.best_line);
        }
        core_abort(kind.basic_message, kLoadoutFile, kind.basic_line);
    }
    // Relies on core_abort not returning, as chosen would be null otherwise. The result refers to
    // the record inside the table, not to a copy.
    return *chosen;
}

// The damage missile with the greatest (best) or smallest (basic) overflow
// damage, truncated to an integer key; no tier limit in either mode.
const MissileDef& choose_missile(const DefTable<MissileDef>& table, LoadoutMode mode) {
    const MissileDef* chosen = nullptr;
    std::int64_t chosen_key = 0;
    for (const MissileDef& missile : table) {
        const auto* damage = std::get_if<WeaponEffect::Damage>(&missile.effect.value);
        if (damage == nullptr) continue;
        const auto key = saturating_cast<std::int64_t>(damage->overflow_damage);
        // Fractions do not count: damages of 10.9 and 10.2 both have key 10, so best mode takes
        // the later missile and basic mode the earlier.
        const bool better = mode == LoadoutMode::Best ? key >= chosen_key : key < chosen_key;
        // The null test admits the first damage missile whatever its key. Without it, basic mode
        // would compare against the initial 0 and reject a first key of 50.
        if (chosen == nullptr || better) {
            chosen = &missile;
            chosen_key = key;
        }
    }
    if (chosen == nullptr)
        core_abort("no damage missile exists in registry", kLoadoutFile, kNoMissileLine);
    return *chosen;
}

}  // namespace

ShipLoadout ShipLoadout::best_for_ship(const DefRegistry& registry, std::string_view ship_def_id) {
    return build_default(registry, ship_def_id, LoadoutMode::Best);
}

ShipLoadout ShipLoadout::basic_for_ship(const DefRegistry& registry, std::string_view ship_def_id) {
    return build_default(registry, ship_def_id, LoadoutMode::Basic);
}

ShipLoadout ShipLoadout::build_default(const DefRegistry& registry, std::string_view ship_def_id,
                                       LoadoutMode mode) {
    const ShipDef& ship = registry.ship(ship_def_id);
    const GunDef& gun =
        choose_part(registry.guns(), mode, ship.max_gun_tier, kGunKind, ship_def_id);
    const ShieldDef& shield =
        choose_part(registry.shields(), mode, ship.max_shield_tier, kShieldKind, ship_def_id);
    const CapacitorDef& capacitor = choose_part(
        registry.capacitors(), mode, ship.max_capacitor_tier, kCapacitorKind, ship_def_id);
    const GeneratorDef& generator = choose_part(
        registry.generators(), mode, ship.max_generator_tier, kGeneratorKind, ship_def_id);
    // Every kind is chosen even if the hull has no slot for it, so a hull without missile banks
    // still aborts when the registry holds no damage missile.
    const MissileDef& missile = choose_missile(registry.missiles(), mode);

    ShipLoadout loadout;
    loadout.ship_def_id = std::string(ship_def_id);
    loadout.shield_id = shield.id;
    loadout.capacitor_id = capacitor.id;
    loadout.generator_id = generator.id;
    // Turrets take the same gun as the gun mounts, so max_gun_tier governs both. A slot count of
    // zero leaves the list empty.
    loadout.guns.assign(ship.gun_slots, gun.id);
    loadout.turrets.assign(ship.turret_slots, gun.id);
    // The test also guards the division below against zero banks.
    if (ship.missile_banks > 0) {
        // Rounds are split evenly and the remainder is dropped: a capacity of 10 over 4 banks
        // gives 2 rounds each, 8 in all.
        const auto per_bank =
            static_cast<std::uint32_t>(ship.missile_capacity / ship.missile_banks);
        loadout.missiles.assign(ship.missile_banks, SlotData{missile.id, per_bank});
    }
    return loadout;
}

std::int64_t ShipLoadout::price(const DefRegistry& registry) const {
    // The views borrow the strings of this loadout, which stays unchanged during the call. Empty
    // slots are passed along, since the pricing routine skips them.
    std::vector<std::string_view> gun_ids(guns.begin(), guns.end());
    std::vector<std::string_view> turret_ids(turrets.begin(), turrets.end());
    std::vector<std::string_view> missile_ids;
    missile_ids.reserve(missiles.size());
    // One id per bank, without its quantity: two banks of a missile costing 100 add 200, however
    // many rounds they hold.
    for (const SlotData& slot : missiles) missile_ids.push_back(slot.def_id);
    std::vector<std::string_view> special_ids;
    special_ids.reserve(specials.size());
    for (const SlotData& slot : specials) special_ids.push_back(slot.def_id);
    return loadout_parts_price(ship_def_id, shield_id, capacitor_id, generator_id, gun_ids,
                               turret_ids, missile_ids, special_ids, registry);
}

}  // namespace vx
