#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/gui/button.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/panel_container.hpp"
#include "engine/gui/v_box_container.hpp"
#include "engine/object/handle.hpp"
#include "extension/ui/ui_controller/ui_scene.hpp"
#include "extension/world/ship_card.hpp"

namespace vx {

// The docked Ships sub-screen, opened first when the player docks. It pages
// through the four hangar slots (three fighter slots, then the capital-ship
// slot), shows the ship of the slot with its value, and lets the player buy
// a ship into an empty slot from paged ship cards, sell a ship or make its
// slot the active one. Requests go into the world's outbox; the screen only
// redraws when the world reports the server's hangar outcome.
//
// Its buttons are toggle buttons polled once per frame. A server rejection
// is printed once and consumed; every other outcome it does not handle is
// put back for the screen that does.
class HangarScene final : public UiScene {
public:
    void enter(engine::Node* host, VxWorld* world) override;
    void exit(engine::Node* host) override;
    UiPhase update(VxWorld* world, float delta) override;

    // Rewrites the funds, the slot label and the shown slot's ship.
    void refresh_slot_view(const VxWorld& world);
    // Rebuilds the card boxes of the current page under `cards_box`.
    void build_ship_cards(const VxWorld& world);
    // Queues the purchase panel for freeing and forgets its handles.
    void reset_purchase_panel();

    std::optional<engine::Handle<engine::PanelContainer>> panel;
    std::optional<engine::Handle<engine::Label>> slot_label;
    std::optional<engine::Handle<engine::Label>> ship_name_label;
    std::optional<engine::Handle<engine::Label>> ship_stats_label;
    std::optional<engine::Handle<engine::Label>> funds_label;
    std::optional<engine::Handle<engine::Label>> active_label;
    std::optional<engine::Handle<engine::Button>> buy_button;
    std::optional<engine::Handle<engine::Button>> sell_button;
    std::optional<engine::Handle<engine::Button>> use_button;
    std::optional<engine::Handle<engine::Button>> prev_button;
    std::optional<engine::Handle<engine::Button>> next_button;
    std::optional<engine::Handle<engine::Button>> close_button;
    std::optional<engine::Handle<engine::PanelContainer>> purchase_panel;
    std::optional<engine::Handle<engine::VBoxContainer>> cards_box;
    std::optional<engine::Handle<engine::Button>> purchase_back_button;
    std::optional<engine::Handle<engine::Button>> purchase_prev_button;
    std::optional<engine::Handle<engine::Button>> purchase_next_button;
    std::vector<ShipCard> cards;
    std::uint64_t view_slot = 0;
    std::uint64_t page = 0;
    bool purchase_open = false;
    bool dirty = true;

private:
    void take_result(VxWorld& world);
    void main_pass(VxWorld& world);
    void purchase_pass(VxWorld& world);
    void open_purchase_panel(VxWorld& world);
    void scan_cards(VxWorld& world);
    void close_main_panel();
    void show_main_panel();
};

}  // namespace vx
