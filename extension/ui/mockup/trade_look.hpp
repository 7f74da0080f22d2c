#pragma once

#include <cstdint>

#include "engine/gui/label.hpp"
#include "engine/gui/panel_container.hpp"
#include "engine/image/texture_2d.hpp"
#include "engine/object/ref.hpp"
#include "engine/resource/resource.hpp"
#include "engine/theme/style_box_flat.hpp"
#include "engine/variant/color.hpp"
#include "engine/variant/string.hpp"

namespace vx {

// The look shared by the trade mock-up's panels: its art and fonts are
// assets of the game project that may be absent, so every load here is
// optional and silent, and the panels keep their theme look without them.

inline constexpr const char* kTradeBoldFont = "res://resources/fonts/TitilliumWeb-Bold.ttf";
inline constexpr const char* kTradeRegularFont = "res://resources/fonts/TitilliumWeb-Regular.ttf";
inline constexpr const char* kTradePanelTexture = "res://resources/art/ui/square-panel.svg";

// The resource at `path` through the loader's cache (reused while anyone
// holds it); null, without an error, when no file is there.
engine::Ref<engine::Resource> load_trade_asset(const engine::String& path);
// The same, kept only when it is a texture.
engine::Ref<engine::Texture2D> load_trade_texture(const engine::String& path);

// A flat panel style: the two colours, one border width on every side, one
// corner radius on every corner, one content margin on every side.
engine::Ref<engine::StyleBoxFlat> make_trade_flat_style(engine::Color background,
                                                        engine::Color border,
                                                        std::int64_t border_width,
                                                        std::int64_t corner_radius,
                                                        float content_margin);

// The panels' label style: the bold or regular font when it loads, then
// always the font size and colour, as theme overrides.
void style_trade_label(engine::Label& label, std::int64_t font_size, engine::Color color,
                       bool bold);

// The panels' frame: the panel texture (6 pixels of texture margin) as the
// panel style when it loads, and the grey self-modulate.
void apply_trade_panel_frame(engine::PanelContainer& panel);

}  // namespace vx
