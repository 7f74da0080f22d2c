// VxWorld: the checks of the hangar and loadout messages of the server. A
// message that names a slot outside the hangar, or a definition the
// registry lacks, would be stored as it came and make every later undock
// build a ship that cannot exist. Such a message gets one warning naming it
// and the bad value, and the network client applies nothing of it (funds
// included). An empty id stays allowed wherever a mount may be empty.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/output/output_sink.hpp"
#include "extension/world/loadout_fault.hpp"
#include "extension/world/world.hpp"

namespace vx {

namespace {

// The first fault of a message, as the text of its warning.
using Fault = std::optional<std::string>;

Fault slot_fault(std::int64_t slot) {
    if (slot >= 0 && slot < VxWorld::kHangarSlots) return std::nullopt;
    return fmt::format("slot {} is outside the hangar (0-{})", slot, VxWorld::kHangarSlots - 1);
}

Fault unknown(std::string_view kind, std::string_view id) {
    return fmt::format("unknown {} '{}'", kind, id);
}

// A loadout no ship can be built with, or one whose cargo names goods the
// registry lacks.
Fault loadout_message_fault(const DefRegistry& registry, const ShipLoadout& loadout) {
    if (Fault f = loadout_fault(registry, loadout)) return f;
    for (const SlotData& stack : loadout.cargo) {
        if (!registry.find_trade_good(stack.def_id)) return unknown("trade good", stack.def_id);
    }
    return std::nullopt;
}

// Whether `id` names a module of `module_type`; true for a type that is none
// of the seven, whose ids nothing reads.
bool module_known(const DefRegistry& registry, std::string_view module_type, std::string_view id) {
    if (module_type == "gun" || module_type == "turret") return registry.find_gun(id) != nullptr;
    if (module_type == "missile") return registry.find_missile(id) != nullptr;
    if (module_type == "special") return registry.find_special(id) != nullptr;
    if (module_type == "shield") return registry.find_shield(id) != nullptr;
    if (module_type == "capacitor") return registry.find_capacitor(id) != nullptr;
    if (module_type == "generator") return registry.find_generator(id) != nullptr;
    return true;
}

// `allow_empty`: a fitted list holds "" for an empty mount; an inventory
// list holds modules only.
Fault module_list_fault(const DefRegistry& registry, std::string_view module_type,
                        const std::vector<std::string>& ids, bool allow_empty) {
    for (const std::string& id : ids) {
        if (id.empty() && allow_empty) continue;
        if (id.empty() || !module_known(registry, module_type, id)) return unknown(module_type, id);
    }
    return std::nullopt;
}

bool accept(std::string_view message, const Fault& fault) {
    if (!fault) return true;
    engine::push_warning(fmt::format("{}: {}; ignored", message, *fault));
    return false;
}

}  // namespace

bool VxWorld::check_hangar_message(const ServerMsg::HangarSlotSet& m) const {
    Fault fault = slot_fault(m.hangar_slot);
    if (!fault) fault = loadout_message_fault(registry, m.loadout);
    return accept("HangarSlotSet", fault);
}

bool VxWorld::check_hangar_message(const ServerMsg::HangarSlotCleared& m) const {
    return accept("HangarSlotCleared", slot_fault(m.hangar_slot));
}

bool VxWorld::check_hangar_message(const ServerMsg::HangarSlotSelected& m) const {
    return accept("HangarSlotSelected", slot_fault(m.hangar_slot));
}

bool VxWorld::check_hangar_message(const ServerMsg::HangarModules& m) const {
    Fault fault = slot_fault(m.hangar_slot);
    if (!fault) fault = module_list_fault(registry, m.module_type, m.def_ids, true);
    return accept("HangarModules", fault);
}

bool VxWorld::check_hangar_message(const ServerMsg::HangarCargo& m) const {
    Fault fault = slot_fault(m.hangar_slot);
    for (const SlotData& stack : m.cargo) {
        if (fault) break;
        if (!registry.find_trade_good(stack.def_id)) fault = unknown("trade good", stack.def_id);
    }
    return accept("HangarCargo", fault);
}

bool VxWorld::check_hangar_message(const ServerMsg::ModuleInventoryState& m) const {
    return accept("ModuleInventoryState", module_list_fault(registry, m.type, m.inv, false));
}

bool VxWorld::check_hangar_message(const ServerMsg::ServerLoadout& m) const {
    return accept("ServerLoadout", loadout_message_fault(registry, m.loadout));
}

}  // namespace vx
