#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/gui/button.hpp"
#include "engine/gui/panel_container.hpp"
#include "engine/object/handle.hpp"
#include "extension/ui/ui_controller/catalog_entry.hpp"
#include "extension/ui/ui_controller/ui_scene.hpp"

namespace vx {

// The docked Equipment sub-screen: the fitted modules of the active hangar
// ship, one row per module slot with Change… and Remove, and for one chosen
// slot the catalogue of modules the ship can take, with Install. Requests
// go through the world; the screen redraws when the world's hangar arrays or
// funds change, which a per-frame slot signature detects.
class EquipmentScene final : public UiScene {
public:
    enum class RowAction : std::uint8_t { Change, Remove };
    struct RowButton {
        RowAction action = RowAction::Change;
        std::int64_t module_slot = 0;
        std::string kind;
        engine::Handle<engine::Button> button;
    };
    struct InstallButton {
        std::string entry_id;
        std::string kind;
        engine::Handle<engine::Button> button;
        std::int64_t module_slot = 0;
    };

    void enter(engine::Node* host, VxWorld* world) override;
    void exit(engine::Node* host) override;
    UiPhase update(VxWorld* world, float delta) override;

    // Reads every kind's catalogue from the world's definition dumps.
    void load_catalog(const VxWorld& world);
    // The entries of dump lines "id<TAB>name<TAB>tier<TAB>cost", ordered by
    // (tier, cost). Lines with another field count are dropped; a bad tier or
    // cost is warned about and taken as 0, and the entry kept.
    static std::vector<CatalogEntry> parse_catalog(const std::vector<std::string>& lines);
    static std::int64_t slot_count(const VxWorld& world, std::int64_t hangar_slot, std::string_view kind);
    static std::string slot_item(const VxWorld& world, std::int64_t hangar_slot, std::string_view kind,
                                 std::int64_t module_slot);
    // "kind:i:item" for every module slot, joined with "|".
    static std::string slot_signature(const VxWorld& world, std::int64_t hangar_slot);
    void build_slot_list(const VxWorld& world);

    std::optional<engine::Handle<engine::PanelContainer>> panel;
    std::optional<engine::Handle<engine::Button>> back_button;
    std::string last_signature;
    std::vector<RowButton> row_buttons;
    std::vector<InstallButton> install_buttons;
    std::map<std::string, std::vector<CatalogEntry>, std::less<>> catalog;
    std::optional<std::pair<std::string, std::int64_t>> selection;
    std::uint64_t last_active_slot = std::numeric_limits<std::uint64_t>::max();
    std::int64_t last_funds = -1;
    bool dirty = true;

private:
    std::string display_name(std::string_view kind, const std::string& fitted) const;
    void clear_buttons();
};

}  // namespace vx
