#pragma once

#include <cstdint>

#include "engine/gui/panel_container.hpp"
#include "engine/object/class_builder.hpp"
#include "engine/variant/variant.hpp"
#include "engine/variant/vector2.hpp"

namespace vx {

// The station store of the trade mock-up: one row per catalogue item (icon,
// name, buy price, Buy button) under a title with the player's credits.
// Buy spends credits and announces the purchase; a cargo stack dropped on
// the panel sells one unit and announces the sale. It never touches the
// cargo: the coordinator turns its two signals into cargo changes.
// Credits are not clamped and additions wrap at the 64-bit limits.
class VxVendorPanel : public engine::PanelContainer {
    VX_CLASS(VxVendorPanel, engine::PanelContainer)

  public:
    static constexpr std::int64_t kStartingCredits = 10000;

    std::int64_t get_credits() const { return credits_; }
    void set_credits(std::int64_t value);
    // Wrapping addition, then the label.
    void add_credits(std::int64_t amount);
    // Buys catalogue row `index`; an index outside the catalogue aborts the
    // call at the engine boundary with nothing changed.
    void _on_buy_pressed(std::int32_t index);

    void _ready() override;
    bool _can_drop_data(engine::Vector2 at_position, const engine::Variant& data) const override;
    void _drop_data(engine::Vector2 at_position, const engine::Variant& data) override;

    // Writes the credits label; nothing outside the tree or without it.
    void refresh_credits();

    static void _bind_methods(engine::ClassBuilder<VxVendorPanel>& c);

  private:
    std::int64_t credits_ = kStartingCredits;
};

}  // namespace vx
