/*
 * Turns a scenario id from the run's configuration into a fresh scenario object owned by the
 * caller. Table rows pair an id with a function pointer, so a lookup constructs only the type that
 * matches. An unknown id gives null, which the runner reports as a failed run.
 */
#include "extension/e2e/scenario_table.hpp"

#include <array>

#include "extension/e2e/scenarios/cargo_across_hangar_slots.hpp"
#include "extension/e2e/scenarios/dock_cycle_actor.hpp"
#include "extension/e2e/scenarios/dock_cycle_observer.hpp"
#include "extension/e2e/scenarios/equip_on_undock.hpp"
#include "extension/e2e/scenarios/missile_upgrade.hpp"
#include "extension/e2e/scenarios/module_trade.hpp"
#include "extension/e2e/scenarios/new_player_loadout.hpp"
#include "extension/e2e/scenarios/sector_map_counts.hpp"
#include "extension/e2e/scenarios/ship_buy_sell.hpp"
#include "extension/e2e/scenarios/ship_swap_undock.hpp"
#include "extension/e2e/scenarios/smoke_login.hpp"
#include "extension/e2e/scenarios/special_mine.hpp"
#include "extension/e2e/scenarios/zone_reconnect.hpp"

namespace vx {

namespace {

template <class T>
std::unique_ptr<Scenario> make() {
    return std::make_unique<T>();
}

struct ScenarioEntry {
    std::string_view id;
    std::unique_ptr<Scenario> (*create)();
};

// The size is written out and must grow with the rows: too many rows do not compile, while a size
// too large leaves an entry with an empty id and a null `create`.
constexpr std::array<ScenarioEntry, 13> kScenarios{{
    {"0001-actor", &make<DockCycleActor>},
    {"0001-observer", &make<DockCycleObserver>},
    {"0002", &make<NewPlayerLoadout>},
    {"0003", &make<ShipSwapUndock>},
    {"0004", &make<ShipBuySell>},
    {"0005", &make<ModuleTrade>},
    {"0006", &make<CargoAcrossHangarSlots>},
    {"0007", &make<SectorMapCounts>},
    {"0008", &make<ZoneReconnect>},
    {"0009", &make<EquipOnUndock>},
    {"0010", &make<MissileUpgrade>},
    {"0011", &make<SpecialMine>},
    {"smoke", &make<SmokeLogin>},
}};

}  // namespace

std::unique_ptr<Scenario> scenario_for_id(std::string_view id) {
    for (const ScenarioEntry& entry : kScenarios) {
        // The whole id must match, case included: "0001" alone finds nothing.
        if (entry.id == id) return entry.create();
    }
    return nullptr;
}

}  // namespace vx
