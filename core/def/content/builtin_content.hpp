#pragma once

#include <vector>

#include "core/def/capacitor_def.hpp"
#include "core/def/generator_def.hpp"
#include "core/def/gun_def.hpp"
#include "core/def/missile_def.hpp"
#include "core/def/shield_def.hpp"
#include "core/def/ship_def.hpp"
#include "core/def/special_def.hpp"
#include "core/def/station_def.hpp"
#include "core/def/trade_good_def.hpp"

namespace vx {

// The built-in content tables, in the order the registry registers them.
// Each returns its rows in table order; the tables are built once, on first
// use, and never change afterwards.
const std::vector<CapacitorDef>& builtin_capacitors();
const std::vector<GeneratorDef>& builtin_generators();
const std::vector<GunDef>& builtin_guns();
const std::vector<MissileDef>& builtin_missiles();
const std::vector<ShieldDef>& builtin_shields();
const std::vector<ShipDef>& builtin_ships();
const std::vector<SpecialDef>& builtin_specials();
const std::vector<StationDef>& builtin_stations();
const std::vector<TradeGoodDef>& builtin_trade_goods();

}  // namespace vx
