#pragma once

#include <cstdint>

#include "engine/gui/panel_container.hpp"
#include "engine/image/texture_2d.hpp"
#include "engine/input/input_event.hpp"
#include "engine/object/class_builder.hpp"
#include "engine/object/ref.hpp"
#include "engine/theme/style_box_flat.hpp"
#include "engine/variant/color.hpp"
#include "engine/variant/string.hpp"
#include "engine/variant/variant.hpp"
#include "engine/variant/vector2.hpp"

namespace vx {

// One cell of the trade mock-up's cargo grid: an item icon, a quantity badge
// above one unit, and a panel style that tells empty, filled and hovered
// cells apart. It is a drag source for its own stack and a drop target for
// stacks of other cells and items from the vendor, and it reports a right
// press on a filled cell. It never changes its own stack in reply to a drop
// or a click: it emits a signal and its owner decides.
class VxInventorySlot : public engine::PanelContainer {
    VX_CLASS(VxInventorySlot, engine::PanelContainer)

  public:
    void set_item(const engine::String& item_id, std::int32_t quantity,
                  const engine::Ref<engine::Texture2D>& texture);
    void clear_item();
    engine::String get_item_id() const { return item_id_; }
    std::int32_t get_quantity() const { return quantity_; }
    std::int32_t get_slot_index() const { return slot_index_; }
    // Only the signals use it; nothing on screen changes.
    void set_slot_index(std::int32_t value) { slot_index_ = value; }
    engine::Ref<engine::Texture2D> get_texture() const { return texture_; }
    bool is_hovered() const { return hovered_; }

    void _on_mouse_entered();
    void _on_mouse_exited();

    void _ready() override;
    void _gui_input(const engine::Ref<engine::InputEvent>& event) override;
    engine::Variant _get_drag_data(engine::Vector2 at_position) override;
    bool _can_drop_data(engine::Vector2 at_position, const engine::Variant& data) const override;
    void _drop_data(engine::Vector2 at_position, const engine::Variant& data) override;

    // A cell's panel style: the two colours on the shared border, corner
    // and margin sizes.
    static engine::Ref<engine::StyleBoxFlat> make_slot_style(engine::Color background,
                                                             engine::Color border);

    static void _bind_methods(engine::ClassBuilder<VxInventorySlot>& c);

  private:
    // Brings the panel style, the icon and the badge in line with the
    // fields; does nothing outside the tree (the ready step catches up).
    void refresh();

    engine::String item_id_;
    std::int32_t quantity_ = 0;
    std::int32_t slot_index_ = 0;
    engine::Ref<engine::Texture2D> texture_;
    bool hovered_ = false;
    engine::Ref<engine::StyleBoxFlat> style_empty_;
    engine::Ref<engine::StyleBoxFlat> style_filled_;
    engine::Ref<engine::StyleBoxFlat> style_hovered_;
};

}  // namespace vx
