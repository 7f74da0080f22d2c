#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/gui/button.hpp"
#include "engine/gui/panel_container.hpp"
#include "engine/object/handle.hpp"
#include "extension/ui/ui_controller/trade_good.hpp"
#include "extension/ui/ui_controller/ui_scene.hpp"

namespace vx {

// The docked Cargo sub-screen: the station's trade table for the active
// hangar ship, with one Buy and one Sell button per good. Presses become
// trade requests on the world; the table is rebuilt only when what it shows
// (slot, funds, cargo, this station's prices, station) changes.
class CargoScene final : public UiScene {
public:
    using ButtonEntry = std::pair<std::string, engine::Handle<engine::Button>>;

    void enter(engine::Node* host, VxWorld* world) override;
    void exit(engine::Node* host) override;
    UiPhase update(VxWorld* world, float delta) override;

    // Reads the good list from the world's trade good dump.
    void load_goods(const VxWorld& world);
    // The goods of dump lines "id<TAB>name<TAB>cost", in order. Lines with
    // another field count are skipped; a cost that does not parse is warned
    // about and taken as 0, and the good kept.
    static std::vector<TradeGood> parse_goods(const std::vector<std::string>& lines);
    // The two change keys: sorted lines joined with "|", so that a
    // reordering alone changes nothing.
    static std::string cargo_key(const VxWorld& world, std::int64_t slot);
    std::string price_key(const VxWorld& world, std::int64_t station) const;

    std::optional<engine::Handle<engine::PanelContainer>> cargo_panel;
    std::optional<engine::Handle<engine::Button>> refresh_button;
    std::vector<TradeGood> goods;
    std::string shown_cargo_key;
    std::string shown_price_key;
    std::vector<ButtonEntry> buy_buttons;
    std::vector<ButtonEntry> sell_buttons;
    std::int64_t shown_slot = -1;
    std::int64_t shown_funds = -1;
    std::int64_t shown_station = -1;
    float price_timer = 0.0f;
    bool dirty = true;

private:
    void handle_press(VxWorld& world, std::int64_t station);
    void rebuild(const VxWorld& world);
};

}  // namespace vx
