/*
 * Turns a ship definition id into a wreck visual in one pass through setup: it looks up the hull's
 * SVG by file name, then either adds a desaturated sprite child or switches to a disc that the
 * node draws itself. fallback_ records which look was chosen, and _draw obeys it. Both looks aim
 * for kFinalAlpha, but the alpha sits on the sprite in one case and on the node in the other.
 */
#include "extension/entities/debris.hpp"

#include <fmt/format.h>

#include <memory>

#include "engine/image/dpi_texture.hpp"
#include "engine/io/dir_access.hpp"
#include "engine/io/file_access.hpp"
#include "engine/object/object.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/scene/sprite_2d.hpp"
#include "engine/scene/tween.hpp"

namespace vx {

engine::String VxDebris::find_artwork(const std::vector<engine::String>& names,
                                      const engine::String& ship_def_id) {
    // The leading underscore makes the id start at a separator: for "hawk", "03_hawk.svg" matches
    // while "nighthawk.svg" does not.
    const engine::String suffix = "_" + ship_def_id + ".svg";
    for (const engine::String& name : names) {
        if (name.ends_with(suffix)) return name;
    }
    return {};
}

std::optional<engine::String> VxDebris::read_artwork() const {
    // A missing folder is the engine's own error; it is not ours to repeat.
    std::unique_ptr<engine::DirAccess> dir = engine::DirAccess::open(kArtFolder);
    if (!dir) return std::nullopt;
    const engine::String name = find_artwork(dir->get_files(), ship_def_id_);
    if (name.empty()) return std::nullopt;
    std::unique_ptr<engine::FileAccess> file =
        engine::FileAccess::open(engine::String(kArtFolder) + "/" + name, engine::FileAccess::READ);
    if (!file) return std::nullopt;
    return file->get_as_text();
}

void VxDebris::setup(std::int64_t id, std::int64_t visual, const engine::String& ship_def_id,
                     float x, float y, float heading, bool fade_in) {
    debris_id_ = id;
    visual_id_ = visual;
    // Stored before read_artwork runs, because that method takes the id from this member and not
    // from an argument.
    ship_def_id_ = ship_def_id;
    set_position(engine::Vector2(x, y));
    set_rotation(heading);
    // A fading wreck starts at 0 and climbs to 0.3; otherwise it starts at 0.3 and no tween is
    // made.
    const float start_alpha = fade_in ? 0.0f : kFinalAlpha;

    if (std::optional<engine::String> svg = read_artwork()) {
        fallback_ = false;
        engine::Ref<engine::DPITexture> texture = engine::make_ref<engine::DPITexture>();
        texture->set_source(*svg);
        // Saturation 0 takes the colours out of the hull; the sprite's white modulate then changes
        // only the alpha.
        texture->set_saturation(0.0f);
        auto* sprite = engine::make_object<engine::Sprite2D>();
        sprite->set_texture(texture);
        sprite->set_modulate(engine::Color(1.0f, 1.0f, 1.0f, start_alpha));
        add_child(sprite);
        if (fade_in) {
            // The tween waits until the wreck is in the tree.
            if (engine::Ref<engine::Tween> tween = create_tween()) {
                tween->tween_property(sprite, "modulate:a", kFinalAlpha, kFadeSeconds);
            }
        }
        return;
    }

    fallback_ = true;
    engine::push_warning(fmt::format(
        "Debris: ship SVG not found for def_id '{}', using gray circle fallback", ship_def_id_));
    // There is no sprite to fade here, so both grey and alpha go on the node, and the tween below
    // targets the node too.
    set_modulate(engine::Color(0.5f, 0.5f, 0.5f, start_alpha));
    if (fade_in) {
        if (engine::Ref<engine::Tween> tween = create_tween()) {
            tween->tween_property(this, "modulate:a", kFinalAlpha, kFadeSeconds);
        }
    }
    queue_redraw();
}

void VxDebris::_draw() {
    // The grey circle the fallback warning promises; the node's own grey
    // modulate tints it. With artwork the sprite child is the whole look.
    if (!fallback_) return;
    draw_circle(engine::Vector2(), kFallbackRadius, engine::Color(1.0f, 1.0f, 1.0f, 1.0f), true,
                -1.0f, false);
}

// Writing ship_def_id through its property only stores the text; the artwork is picked in setup.
void VxDebris::_bind_methods(engine::ClassBuilder<VxDebris>& c) {
    c.method("get_debris_id", &VxDebris::get_debris_id);
    c.method("set_debris_id", &VxDebris::set_debris_id, {"debris_id"});
    c.method("get_visual_id", &VxDebris::get_visual_id);
    c.method("set_visual_id", &VxDebris::set_visual_id, {"visual_id"});
    c.method("get_ship_def_id", &VxDebris::get_ship_def_id);
    c.method("set_ship_def_id", &VxDebris::set_ship_def_id, {"ship_def_id"});
    c.property("debris_id", "get_debris_id", "set_debris_id").exported();
    c.property("visual_id", "get_visual_id", "set_visual_id").exported();
    c.property("ship_def_id", "get_ship_def_id", "set_ship_def_id").exported();
    c.method("setup", &VxDebris::setup,
             {"id", "visual", "ship_def_id", "x", "y", "heading", "fade_in"});
    c.virtual_method("_draw", &VxDebris::_draw);
}

}  // namespace vx
