#pragma once

#include <string_view>
#include <utility>

#include "core/def/capacitor_def.hpp"
#include "core/def/def_table.hpp"
#include "core/def/generator_def.hpp"
#include "core/def/gun_def.hpp"
#include "core/def/missile_def.hpp"
#include "core/def/shield_def.hpp"
#include "core/def/ship_def.hpp"
#include "core/def/special_def.hpp"
#include "core/def/station_def.hpp"
#include "core/def/trade_good_def.hpp"

namespace vx {

// Every game definition of the client, one table per kind, keyed by the
// exact id string. Built once (normally by `builtin`) and only read after
// that, from several threads at once during the tick's sensing pass.
//
// Per kind there are four operations: `register_<kind>` stores a record
// (replacing one with the same id), the getter `<kind>` returns the record
// or aborts with "Invalid definition ID." for an unknown id, `find_<kind>`
// returns the record or null, and `<kind>_ids` iterates the ids (stations
// have no id iterator). Iteration follows first-registration order.
class DefRegistry {
  public:
    // The registry filled from the built-in content tables, registered in
    // the order capacitors, generators, guns, missiles, shields, ships,
    // specials, stations, trade goods, each table in row order.
    static DefRegistry builtin();

    void register_capacitor(CapacitorDef def) { capacitors_.insert(std::move(def)); }
    void register_generator(GeneratorDef def) { generators_.insert(std::move(def)); }
    void register_gun(GunDef def) { guns_.insert(std::move(def)); }
    void register_missile(MissileDef def) { missiles_.insert(std::move(def)); }
    void register_shield(ShieldDef def) { shields_.insert(std::move(def)); }
    void register_ship(ShipDef def) { ships_.insert(std::move(def)); }
    void register_special(SpecialDef def) { specials_.insert(std::move(def)); }
    void register_station(StationDef def) { stations_.insert(std::move(def)); }
    void register_trade_good(TradeGoodDef def) { trade_goods_.insert(std::move(def)); }

    const CapacitorDef& capacitor(std::string_view id) const;
    const GeneratorDef& generator(std::string_view id) const;
    const GunDef& gun(std::string_view id) const;
    const MissileDef& missile(std::string_view id) const;
    const ShieldDef& shield(std::string_view id) const;
    const ShipDef& ship(std::string_view id) const;
    const SpecialDef& special(std::string_view id) const;
    const StationDef& station(std::string_view id) const;
    const TradeGoodDef& trade_good(std::string_view id) const;

    // The part fitted under `id` in a ship's single shield, capacitor or
    // generator mount. An empty id is an empty mount: it yields an all-zero
    // record (no capacity, no recharge, no cost). Any other id is looked up
    // with the aborting getter.
    const ShieldDef& fitted_shield(std::string_view id) const;
    const CapacitorDef& fitted_capacitor(std::string_view id) const;
    const GeneratorDef& fitted_generator(std::string_view id) const;

    const CapacitorDef* find_capacitor(std::string_view id) const { return capacitors_.find(id); }
    const GeneratorDef* find_generator(std::string_view id) const { return generators_.find(id); }
    const GunDef* find_gun(std::string_view id) const { return guns_.find(id); }
    const MissileDef* find_missile(std::string_view id) const { return missiles_.find(id); }
    const ShieldDef* find_shield(std::string_view id) const { return shields_.find(id); }
    const ShipDef* find_ship(std::string_view id) const { return ships_.find(id); }
    const SpecialDef* find_special(std::string_view id) const { return specials_.find(id); }
    const StationDef* find_station(std::string_view id) const { return stations_.find(id); }
    const TradeGoodDef* find_trade_good(std::string_view id) const { return trade_goods_.find(id); }

    DefTable<CapacitorDef>::IdRange capacitor_ids() const { return capacitors_.ids(); }
    DefTable<GeneratorDef>::IdRange generator_ids() const { return generators_.ids(); }
    DefTable<GunDef>::IdRange gun_ids() const { return guns_.ids(); }
    DefTable<MissileDef>::IdRange missile_ids() const { return missiles_.ids(); }
    DefTable<ShieldDef>::IdRange shield_ids() const { return shields_.ids(); }
    DefTable<ShipDef>::IdRange ship_ids() const { return ships_.ids(); }
    DefTable<SpecialDef>::IdRange special_ids() const { return specials_.ids(); }
    DefTable<TradeGoodDef>::IdRange trade_good_ids() const { return trade_goods_.ids(); }

    // The whole tables, for callers that walk every record of a kind (the
    // default-loadout builder, tests of the content).
    const DefTable<CapacitorDef>& capacitors() const { return capacitors_; }
    const DefTable<GeneratorDef>& generators() const { return generators_; }
    const DefTable<GunDef>& guns() const { return guns_; }
    const DefTable<MissileDef>& missiles() const { return missiles_; }
    const DefTable<ShieldDef>& shields() const { return shields_; }
    const DefTable<ShipDef>& ships() const { return ships_; }
    const DefTable<SpecialDef>& specials() const { return specials_; }
    const DefTable<StationDef>& stations() const { return stations_; }
    const DefTable<TradeGoodDef>& trade_goods() const { return trade_goods_; }

  private:
    DefTable<CapacitorDef> capacitors_;
    DefTable<GeneratorDef> generators_;
    DefTable<GunDef> guns_;
    DefTable<MissileDef> missiles_;
    DefTable<ShieldDef> shields_;
    DefTable<ShipDef> ships_;
    DefTable<SpecialDef> specials_;
    DefTable<StationDef> stations_;
    DefTable<TradeGoodDef> trade_goods_;
};

}  // namespace vx
