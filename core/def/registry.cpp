/*
 * Fills the definition registry from the built-in tables and implements the lookups that must
 * succeed. The plain getters share one helper that turns a failed find into an abort, while the
 * fitted variants first treat an empty id as an empty mount and pass any other id to the plain
 * getter. Callers receive references into the registry's own tables, so the registry has to
 * outlive them.
 */
#include "core/def/registry.hpp"

#include "core/def/content/builtin_content.hpp"
#include "core/util/abort.hpp"

namespace vx {

namespace {

constexpr const char* kInvalidId = "Invalid definition ID.";
constexpr const char* kRegistryFile = "def/registry";

// Each getter reports its own fixed place, so an abort names the kind whose
// lookup failed.
template <class Def>
const Def& get_or_abort(const DefTable<Def>& table, std::string_view id, int line) {
    const Def* def = table.find(id);
    // Must not return, because the next line dereferences def.
    if (def == nullptr) core_abort(kInvalidId, kRegistryFile, line);
    return *def;
}

}  // namespace

DefRegistry DefRegistry::builtin() {
    // Registration replaces a record with the same id, so if an id occurs twice within a kind, the
    // later row wins.
    DefRegistry registry;
    for (const auto& def : builtin_capacitors()) registry.register_capacitor(def);
    for (const auto& def : builtin_generators()) registry.register_generator(def);
    for (const auto& def : builtin_guns()) registry.register_gun(def);
    for (const auto& def : builtin_missiles()) registry.register_missile(def);
    for (const auto& def : builtin_shields()) registry.register_shield(def);
    for (const auto& def : builtin_ships()) registry.register_ship(def);
    for (const auto& def : builtin_specials()) registry.register_special(def);
    for (const auto& def : builtin_stations()) registry.register_station(def);
    for (const auto& def : builtin_trade_goods()) registry.register_trade_good(def);
    return registry;
}

const CapacitorDef& DefRegistry::capacitor(std::string_view id) const {
    // The last argument is the number reported on failure. It differs for each getter, which is
    // what tells the kinds apart when message and file are the same; a new getter needs a number
    // of its own.
    return get_or_abort(capacitors_, id, 90);
}
const GeneratorDef& DefRegistry::generator(std::string_view id) const {
    return get_or_abort(generators_, id, 98);
}
const GunDef& DefRegistry::gun(std::string_view id) const {
    return get_or_abort(guns_, id, 106);
}
const MissileDef& DefRegistry::missile(std::string_view id) const {
    return get_or_abort(missiles_, id, 107);
}
const ShieldDef& DefRegistry::shield(std::string_view id) const {
    return get_or_abort(shields_, id, 115);
}
const ShipDef& DefRegistry::ship(std::string_view id) const {
    return get_or_abort(ships_, id, 123);
}
const SpecialDef& DefRegistry::special(std::string_view id) const {
    return get_or_abort(specials_, id, 124);
}
const ShieldDef& DefRegistry::fitted_shield(std::string_view id) const {
    // Static, so the returned reference stays valid after the call; it is built once, on first
    // use, and C++ makes that initialisation safe across threads.
    static const ShieldDef kNone{};
    // An unknown id aborts inside shield(), so it reports the same place as a direct shield
    // lookup.
    return id.empty() ? kNone : shield(id);
}
const CapacitorDef& DefRegistry::fitted_capacitor(std::string_view id) const {
    static const CapacitorDef kNone{};
    return id.empty() ? kNone : capacitor(id);
}
const GeneratorDef& DefRegistry::fitted_generator(std::string_view id) const {
    static const GeneratorDef kNone{};
    // Callers can read rate or cost without testing for an empty mount, as both are 0 in the
    // default record.
    return id.empty() ? kNone : generator(id);
}
const StationDef& DefRegistry::station(std::string_view id) const {
    return get_or_abort(stations_, id, 132);
}
const TradeGoodDef& DefRegistry::trade_good(std::string_view id) const {
    return get_or_abort(trade_goods_, id, 140);
}

}  // namespace vx
