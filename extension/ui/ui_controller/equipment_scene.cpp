/*
 * Shows the modules fitted in the selected hangar ship and lets the player change, remove or
 * install them. One table of module kinds drives the catalogue load, the slot signature and the
 * slot list, so all three walk the kinds in the same order. Each update compares slot, funds and
 * signature with the last ones seen, reads the buttons of the previous draw, passes requests to
 * the world and then redraws if the screen is dirty. The selection picks the view: the slot list
 * when it is unset, the install catalogue when it names a slot. enter must come before any draw,
 * since it creates the panel.
 */
#include "extension/ui/ui_controller/equipment_scene.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "engine/gui/h_box_container.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/scroll_container.hpp"
#include "engine/gui/v_box_container.hpp"
#include "engine/output/output_sink.hpp"
#include "extension/ui/hud_text.hpp"
#include "extension/ui/ui_controller/decimal_parse.hpp"
#include "extension/ui/ui_controller/screen_nodes.hpp"
#include "extension/ui/ui_lookup.hpp"
#include "extension/world/world.hpp"

namespace vx {
namespace {

using Dump = engine::PackedStringArray (VxWorld::*)() const;

// The id is the key shared by the catalogue map, the selection and the requests to the world; the
// label is only for display.
struct ModuleKind {
    const char* id;
    const char* label;
    bool several;
    Dump dump;
};

// The module kinds in the order of the slot list and of the catalogue.
// Turrets take guns, so both read the gun catalogue.
constexpr ModuleKind kKinds[] = {
    {"shield", "Shield", false, &VxWorld::shield_defs_dump},
    {"capacitor", "Capacitor", false, &VxWorld::capacitor_defs_dump},
    {"generator", "Generator", false, &VxWorld::generator_defs_dump},
    {"gun", "Gun", true, &VxWorld::gun_defs_dump},
    {"turret", "Turret", true, &VxWorld::gun_defs_dump},
    {"missile", "Missile", true, &VxWorld::missile_defs_dump},
    {"special", "Special", true, &VxWorld::special_defs_dump},
};

// The pointer refers into the static table, so it stays valid. An id outside the table gives null,
// which build_slot_list treats as no selection.
const ModuleKind* find_kind(std::string_view id) {
    for (const ModuleKind& kind : kKinds) {
        if (kind.id == id) return &kind;
    }
    return nullptr;
}

// Slots count from 0 in the code and from 1 on screen: gun slot 0 reads "Gun 1", while the shield
// slot reads just "Shield".
std::string slot_title(const ModuleKind& kind, std::int64_t module_slot) {
    return kind.several ? fmt::format("{} {}", kind.label, module_slot + 1) : std::string(kind.label);
}

// The ship's maximum tier for a kind, as its low byte; missiles and
// specials carry tier 0 in their dumps and are all offered.
std::uint8_t max_tier(const VxWorld& world, std::int64_t slot, std::string_view kind) {
    // 255 is the largest value of the result type, so a kind that no test below matches passes
    // every tier comparison.
    std::int64_t tier = 255;
    if (kind == "gun" || kind == "turret") tier = world.hangar_ship_max_gun_tier(slot);
    if (kind == "shield") tier = world.hangar_ship_max_shield_tier(slot);
    if (kind == "capacitor") tier = world.hangar_ship_max_capacitor_tier(slot);
    if (kind == "generator") tier = world.hangar_ship_max_generator_tier(slot);
    return static_cast<std::uint8_t>(tier);
}

// Gives null for an index outside the per-slot array. The account's selected slot reaches the
// arrays through here, so this check keeps an invalid selection from indexing out of bounds.
template <class T>
const T* at_slot(const std::array<T, VxWorld::kHangarSlots>& per_slot, std::int64_t slot) {
    if (slot < 0 || slot >= VxWorld::kHangarSlots) return nullptr;
    return &per_slot[static_cast<std::size_t>(slot)];
}

// Accepts the null that at_slot may return, so the two calls chain. A missing list or an index
// outside it reads as an empty slot.
std::string list_item(const std::vector<std::string>* list, std::int64_t index) {
    if (!list || index < 0 || static_cast<std::size_t>(index) >= list->size()) return {};
    return (*list)[static_cast<std::size_t>(index)];
}

}  // namespace

std::vector<CatalogEntry> EquipmentScene::parse_catalog(const std::vector<std::string>& lines) {
    std::vector<CatalogEntry> entries;
    for (const std::string& line : lines) {
        const auto fields = split_tabs(line);
        if (fields.size() != 4) continue;
        CatalogEntry entry{std::string(fields[0]), std::string(fields[1]), 0, 0};
        const auto tier = parse_decimal_u8(fields[2]);
        // The parser hands back either the number or an error text, and the text goes into the
        // warning.
        if (const auto* value = std::get_if<std::uint8_t>(&tier)) {
            entry.tier = *value;
        } else {
            engine::push_warning(
                fmt::format("Equipment: failed to parse tier '{}': {}", fields[2], std::get<std::string>(tier)));
        }
        const auto cost = parse_decimal_i64(fields[3]);
        if (const auto* value = std::get_if<std::int64_t>(&cost)) {
            entry.cost = *value;
        } else {
            engine::push_warning(
                fmt::format("Equipment: failed to parse cost '{}': {}", fields[3], std::get<std::string>(cost)));
        }
        entries.push_back(std::move(entry));
    }
    // The pair compares cost only when the tiers tie, so (1, 500) comes before (2, 100). The
    // stable sort leaves entries equal in both in dump order.
    std::stable_sort(entries.begin(), entries.end(), [](const CatalogEntry& a, const CatalogEntry& b) {
        return std::pair(a.tier, a.cost) < std::pair(b.tier, b.cost);
    });
    return entries;
}

// Assigning by kind id replaces the former list, so a repeated call does not pile up entries. Gun
// and turret get separate copies of one catalogue.
void EquipmentScene::load_catalog(const VxWorld& world) {
    for (const ModuleKind& kind : kKinds) catalog[kind.id] = parse_catalog((world.*kind.dump)());
}

std::int64_t EquipmentScene::slot_count(const VxWorld& world, std::int64_t hangar_slot, std::string_view kind) {
    // These kinds count one slot whatever the hangar slot holds, even nothing. build_slot_list
    // therefore returns before counting when there is no ship.
    if (kind == "shield" || kind == "capacitor" || kind == "generator") return 1;
    const auto size_of = [](const auto* list) { return list ? static_cast<std::int64_t>(list->size()) : 0; };
    if (kind == "gun") return size_of(at_slot(world.hangar_guns, hangar_slot));
    if (kind == "turret") return size_of(at_slot(world.hangar_turrets, hangar_slot));
    if (kind == "missile") return size_of(at_slot(world.hangar_missile_banks, hangar_slot));
    // Specials are counted from the ship's definition and not from the fitted list, so unfilled
    // special slots get a row too.
    if (kind == "special") {
        const auto* def_id = at_slot(world.hangar_ship_defs, hangar_slot);
        // Both the pointer and the optional behind it need a test before the double dereference
        // below.
        if (!def_id || !*def_id) return 0;
        const ShipDef* ship = world.registry.find_ship(**def_id);
        return ship ? ship->special_slots : 0;
    }
    return 0;
}

// Returns the fitted module's id, or an empty string both for an unfilled slot and for one that
// does not exist.
std::string EquipmentScene::slot_item(const VxWorld& world, std::int64_t hangar_slot, std::string_view kind,
                                      std::int64_t module_slot) {
    const auto single = [&](const auto& per_slot) {
        const std::string* value = at_slot(per_slot, hangar_slot);
        return value && module_slot == 0 ? *value : std::string();
    };
    if (kind == "shield") return single(world.hangar_shields);
    if (kind == "capacitor") return single(world.hangar_capacitors);
    if (kind == "generator") return single(world.hangar_generators);
    if (kind == "gun") return list_item(at_slot(world.hangar_guns, hangar_slot), module_slot);
    if (kind == "turret") return list_item(at_slot(world.hangar_turrets, hangar_slot), module_slot);
    if (kind == "special") return list_item(at_slot(world.hangar_specials, hangar_slot), module_slot);
    if (kind == "missile") {
        const std::string bank = world.hangar_missile_bank_at(hangar_slot, module_slot);
        // Keeps the text before the first tab. Without a tab, find returns npos and substr keeps
        // the whole string.
        return bank.substr(0, bank.find('\t'));
    }
    return {};
}

// Lets update notice a refit with one string compare. Empty slots are written too: a ship with
// only shield s1 and no other slots beyond the single ones gives
// "shield:0:s1|capacitor:0:|generator:0:".
std::string EquipmentScene::slot_signature(const VxWorld& world, std::int64_t hangar_slot) {
    std::string signature;
    for (const ModuleKind& kind : kKinds) {
        const std::int64_t count = slot_count(world, hangar_slot, kind.id);
        for (std::int64_t i = 0; i < count; ++i) {
            if (!signature.empty()) signature += '|';
            signature += fmt::format("{}:{}:{}", kind.id, i, slot_item(world, hangar_slot, kind.id, i));
        }
    }
    return signature;
}

void EquipmentScene::enter(engine::Node* host, VxWorld* world) {
    engine::print("[UI] Entered equipment sub-scene");
    if (world) load_catalog(*world);
    auto* root = make_named<engine::PanelContainer>("EquipmentPanel");
    root->set_position({160.0f, 40.0f});
    root->set_custom_minimum_size({600.0f, 510.0f});
    auto* scroll = make_named<engine::ScrollContainer>("Scroll");
    scroll->set_custom_minimum_size({600.0f, 510.0f});
    root->add_child(scroll);
    // build_slot_list looks this box up by the path "Scroll/VBox", so both node names must stay in
    // step with it.
    scroll->add_child(make_named<engine::VBoxContainer>("VBox"));
    if (host) host->add_child(root);
    panel = engine::Handle<engine::PanelContainer>(root);
    // Forces a first draw even if slot, funds and signature equal those remembered from an earlier
    // visit.
    dirty = true;
}

// Drops the handles only; the button nodes go with their rows or with the panel.
void EquipmentScene::clear_buttons() {
    row_buttons.clear();
    install_buttons.clear();
    back_button.reset();
}

void EquipmentScene::exit(engine::Node* /*host*/) {
    clear_buttons();
    release_node(panel);
    engine::print("[UI] Leaving equipment sub-scene");
}

// Clicks are read before the redraw because the redraw empties the button lists they come from.
UiPhase EquipmentScene::update(VxWorld* world, float /*delta*/) {
    if (!world) return UiPhase::Stay;
    const std::int64_t active = world->account_selected_slot();
    const std::int64_t funds = world->account_funds();
    std::string signature = slot_signature(*world, active);
    // last_active_slot starts at the largest unsigned value, which matches no hangar slot, so the
    // first update counts as a change.
    if (static_cast<std::uint64_t>(active) != last_active_slot || funds != last_funds ||
        signature != last_signature) {
        last_active_slot = static_cast<std::uint64_t>(active);
        last_funds = funds;
        last_signature = std::move(signature);
        dirty = true;
    }

    // A row press acts alone: the Back and Install scans wait for a frame
    // without one.
    bool row_pressed = false;
    for (const RowButton& row : row_buttons) {
        if (!take_click(row.button)) continue;
        // Change only alters the screen's own state; the redraw below then shows that slot's
        // catalogue.
        if (row.action == RowAction::Change) {
            selection = std::pair(row.kind, row.module_slot);
        } else {
            // The redraw follows at once. Should the fitted module change only later, the
            // signature picks it up on that frame.
            world->uninstall_module(active, row.kind, row.module_slot);
            selection.reset();
        }
        dirty = true;
        row_pressed = true;
        break;
    }
    if (!row_pressed) {
        if (back_button && take_click(*back_button)) {
            selection.reset();
            dirty = true;
        }
        // Each draw fills either the row buttons or the install buttons, so this list is empty
        // while the slot list is shown.
        for (const InstallButton& install : install_buttons) {
            if (!take_click(install.button)) continue;
            world->install_module(active, install.kind, install.module_slot, install.entry_id);
            selection.reset();
            dirty = true;
            break;
        }
    }

    if (dirty) {
        build_slot_list(*world);
        dirty = false;
    }
    return UiPhase::Stay;
}

// An id without a catalogue entry is shown as it is, so an unlisted module does not look like an
// empty slot.
std::string EquipmentScene::display_name(std::string_view kind, const std::string& fitted) const {
    if (fitted.empty()) return "[ empty ]";
    if (const auto it = catalog.find(kind); it != catalog.end()) {
        for (const CatalogEntry& entry : it->second) {
            if (entry.id == fitted) return entry.name;
        }
    }
    return fitted;
}

void EquipmentScene::build_slot_list(const VxWorld& world) {
    // Done ahead of the early returns, so a draw that stops there leaves no handles from the
    // former one.
    clear_buttons();
    engine::PanelContainer* root = live(panel);
    if (!root) return;
    auto* box = find_ui_node<engine::VBoxContainer>(*root, "Scroll/VBox");
    if (!box) return;
    // Walking backwards works whether a freed child leaves the box at once or later, as the
    // indexes still to visit do not shift.
    for (std::int64_t i = box->get_child_count() - 1; i >= 0; --i) {
        if (engine::Node* child = box->get_child(i)) child->queue_free();
    }

    const std::int64_t active = world.account_selected_slot();
    const std::int64_t funds = world.account_funds();
    const std::string ship_name = world.hangar_ship_name_at(active);
    add_label(*box, fmt::format("Equipment \u2014 {}  (Funds: ${})", ship_name, format_thousands(funds)));
    if (ship_name.empty()) {
        add_label(*box, "No ship in the active hangar slot.");
        return;
    }

    const ModuleKind* selected = selection ? find_kind(selection->first) : nullptr;
    if (!selected) {
        add_label(*box, "Click Change\u2026 to swap a slot; Remove to sell it.");
        for (const ModuleKind& kind : kKinds) {
            const std::int64_t count = slot_count(world, active, kind.id);
            for (std::int64_t i = 0; i < count; ++i) {
                const std::string fitted = slot_item(world, active, kind.id, i);
                auto* row = engine::make_object<engine::HBoxContainer>();
                box->add_child(row);
                add_label(*row, fmt::format("{}: ", slot_title(kind, i)), 110.0f);
                add_label(*row, display_name(kind.id, fitted), 220.0f);
                row_buttons.push_back({RowAction::Change, i, kind.id,
                                       engine::Handle<engine::Button>(add_toggle(*row, "Change\u2026"))});
                // An empty slot has nothing to remove and gets only the Change button.
                if (!fitted.empty()) {
                    row_buttons.push_back(
                        {RowAction::Remove, i, kind.id, engine::Handle<engine::Button>(add_toggle(*row, "Remove"))});
                }
            }
        }
        return;
    }

    const std::int64_t index = selection->second;
    const std::string fitted = slot_item(world, active, selected->id, index);
    add_label(*box, fmt::format("{}: currently {}", slot_title(*selected, index), display_name(selected->id, fitted)));
    back_button = engine::Handle<engine::Button>(add_toggle(*box, "< Back"));
    const std::uint8_t limit = max_tier(world, active, selected->id);
    const auto entries = catalog.find(selected->id);
    // The Back button already exists here, so a kind without a catalogue still has a way back.
    if (entries == catalog.end()) return;
    for (const CatalogEntry& entry : entries->second) {
        // Modules above the limit are left out, not greyed: with a limit of 2, tiers 0 to 2 are
        // listed.
        if (entry.tier > limit) continue;
        auto* row = engine::make_object<engine::HBoxContainer>();
        box->add_child(row);
        add_label(*row, fmt::format("{} (tier {})", entry.name, entry.tier), 220.0f);
        add_label(*row, fmt::format("${}", format_thousands(entry.cost)), 100.0f);
        const bool installed = entry.id == fitted;
        engine::Button* button = add_toggle(*row, installed ? "Installed" : "Install");
        // A cost equal to the funds is still affordable. Since update redraws when the funds
        // change, this state follows them.
        button->set_disabled(installed || funds < entry.cost);
        install_buttons.push_back({entry.id, selected->id, engine::Handle<engine::Button>(button), index});
    }
}

}  // namespace vx
