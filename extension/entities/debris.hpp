#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/object/class_builder.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/variant/string.hpp"

namespace vx {

// The wreck a destroyed ship leaves behind: the hull's own SVG artwork,
// rendered grey and faint, optionally fading in. The artwork is found by
// file name in the ship art folder; without it the node itself is tinted
// grey and draws a plain disc. Nothing is cached: wrecks are rare.
class VxDebris : public engine::Node2D {
    VX_CLASS(VxDebris, engine::Node2D)

  public:
    static constexpr const char* kArtFolder = "res://resources/art/ships";
    static constexpr float kFinalAlpha = 0.3f;
    static constexpr double kFadeSeconds = 1.0;
    static constexpr float kFallbackRadius = 10.0f;

    // The first of `names` that ends with "_{ship_def_id}.svg", byte for
    // byte; empty when none does.
    static engine::String find_artwork(const std::vector<engine::String>& names,
                                       const engine::String& ship_def_id);

    void setup(std::int64_t id, std::int64_t visual, const engine::String& ship_def_id, float x,
               float y, float heading, bool fade_in);
    void _draw() override;

    std::int64_t get_debris_id() const { return debris_id_; }
    void set_debris_id(std::int64_t value) { debris_id_ = value; }
    std::int64_t get_visual_id() const { return visual_id_; }
    void set_visual_id(std::int64_t value) { visual_id_ = value; }
    engine::String get_ship_def_id() const { return ship_def_id_; }
    void set_ship_def_id(const engine::String& value) { ship_def_id_ = value; }

    // Whether setup fell back to the grey disc (no artwork child).
    bool uses_fallback() const { return fallback_; }

    static void _bind_methods(engine::ClassBuilder<VxDebris>& c);

  private:
    // The artwork's text, or nothing when the folder, the file name or the
    // file itself is missing.
    std::optional<engine::String> read_artwork() const;

    std::int64_t debris_id_ = 0;
    std::int64_t visual_id_ = 0;
    engine::String ship_def_id_;
    bool fallback_ = false;
};

}  // namespace vx
