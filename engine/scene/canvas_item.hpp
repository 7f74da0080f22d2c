#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/object/ref.hpp"
#include "engine/render/draw_command.hpp"
#include "engine/scene/node.hpp"
#include "engine/variant/color.hpp"
#include "engine/variant/rect2.hpp"
#include "engine/variant/transform2d.hpp"
#include "engine/variant/vector2.hpp"

namespace engine {

class CanvasLayer;

// A node that is drawn: it can be hidden (and then so is every canvas item
// below it through canvas-item parents, and every item of a hidden canvas
// layer), tinted with a modulate colour, ordered by z-index (relative to its
// parent's unless told otherwise) and redrawn on request: queue_redraw marks
// it, and the frame's redraw pass calls _draw once for each marked item that
// is visible. An item is marked when it enters the tree and when it becomes
// visible.
//
// Its transform chains through canvas-item parents only: a plain Node or a
// canvas layer in between starts a new chain. The canvas transform (the
// camera's, or the canvas layer's) then maps the chain onto the viewport.
class CanvasItem : public Node {
    VX_CLASS(CanvasItem, Node)

  public:
    static constexpr std::int64_t kZMin = -4096;
    static constexpr std::int64_t kZMax = 4096;

    bool is_visible() const { return visible_; }
    void set_visible(bool visible);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Inside the tree, visible itself, and not hidden by a canvas-item
    // parent or by its canvas layer.
    bool is_visible_in_tree() const;

    Color get_modulate() const { return modulate_; }
    void set_modulate(Color color) { modulate_ = color; }
    Color get_self_modulate() const { return self_modulate_; }
    void set_self_modulate(Color color) { self_modulate_ = color; }

    std::int64_t get_z_index() const { return z_index_; }
    // Values outside kZMin..kZMax are refused with an error.
    void set_z_index(std::int64_t z_index);
    bool is_z_relative() const { return z_relative_; }
    void set_z_as_relative(bool relative) { z_relative_ = relative; }
    // The z-index the item is drawn at: its own, plus its canvas-item
    // parents' while relative.
    std::int64_t get_effective_z_index() const;

    void queue_redraw() { redraw_queued_ = true; }
    bool is_redraw_queued() const { return redraw_queued_; }
    // How often _draw has run (tests and diagnostics).
    std::uint64_t get_draw_count() const { return draw_count_; }

    // The item's own transform relative to its parent.
    virtual Transform2D get_transform() const { return {}; }
    // The transform through its canvas-item ancestors.
    Transform2D get_global_transform() const;
    // Canvas coordinates to viewport coordinates: the canvas layer's
    // transform, or the viewport's canvas transform.
    Transform2D get_canvas_transform() const;
    Transform2D get_global_transform_with_canvas() const {
        return get_canvas_transform() * get_global_transform();
    }
    // The mouse in canvas coordinates and in the item's own.
    Vector2 get_global_mouse_position() const;
    Vector2 get_local_mouse_position() const;
    // The canvas layer the item is drawn on, nullptr for the viewport's own canvas.
    CanvasLayer* get_canvas_layer_node() const;

    virtual void _draw() {}

    // Drawing, allowed only while the item draws (in _draw, a handler of its
    // "draw" signal). Each redraw replaces what the previous one recorded;
    // the renderer replays the recording in the item's coordinates.
    void draw_line(Vector2 from, Vector2 to, Color color, float width = -1.0f,
                   bool antialiased = false);
    void draw_circle(Vector2 position, float radius, Color color, bool filled = true,
                     float width = -1.0f, bool antialiased = false);
    void draw_rect(Rect2 rect, Color color, bool filled = true, float width = -1.0f,
                   bool antialiased = false);
    void draw_string(const Ref<Font>& font, Vector2 pos, const String& text,
                     HorizontalAlignment alignment = HORIZONTAL_ALIGNMENT_LEFT, float width = -1.0f,
                     std::int64_t font_size = Font::kDefaultSize,
                     Color modulate = Color(1.0f, 1.0f, 1.0f, 1.0f));
    void draw_texture(const Ref<Texture2D>& texture, Vector2 position,
                      Color modulate = Color(1.0f, 1.0f, 1.0f, 1.0f));
    void draw_texture_rect(const Ref<Texture2D>& texture, Rect2 rect, bool tile,
                           Color modulate = Color(1.0f, 1.0f, 1.0f, 1.0f),
                           bool transpose = false);
    void draw_texture_rect_region(const Ref<Texture2D>& texture, Rect2 rect, Rect2 src_rect,
                                  Color modulate = Color(1.0f, 1.0f, 1.0f, 1.0f),
                                  bool transpose = false);
    // Appends any command (the GUI's style boxes, ...) under the same rule.
    void draw_command(DrawCommand command);
    // What the last redraw recorded, shared with display lists built from it.
    const std::shared_ptr<const std::vector<DrawCommand>>& get_draw_commands() const {
        return commands_;
    }

    static void _bind_methods(ClassBuilder<CanvasItem>& c);

  protected:
    void enter_tree_internal() override;
    // Runs when the item's visibility in the tree may have changed.
    virtual void visibility_changed_internal() {}
    // Records the class's own content (a sprite's texture) at the start of
    // each redraw, before _draw.
    virtual void draw_internal() {}

  private:
    friend class SceneTree;
    friend class CanvasLayer;

    // Tells this item and the canvas items that inherit its visibility.
    void propagate_visibility_changed();
    void draw_now();
    // Drawing outside a redraw is refused with the engine's error.
    bool can_draw(const char* method) const;
    void record(const char* method, DrawCommand&& command);
    void draw_string_bound(const Ref<Font>& font, Vector2 pos, const String& text,
                           std::int64_t alignment, float width, std::int64_t font_size,
                           Color modulate);

    bool visible_ = true;
    Color modulate_{1.0f, 1.0f, 1.0f, 1.0f};
    Color self_modulate_{1.0f, 1.0f, 1.0f, 1.0f};
    std::int64_t z_index_ = 0;
    bool z_relative_ = true;
    bool redraw_queued_ = false;
    std::uint64_t draw_count_ = 0;
    // The recording of the last redraw, and the one under way while drawing.
    std::shared_ptr<const std::vector<DrawCommand>> commands_;
    std::vector<DrawCommand> recording_;
    bool drawing_ = false;
};

}  // namespace engine
