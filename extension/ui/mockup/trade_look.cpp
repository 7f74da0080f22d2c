/*
 * Loads the panels' optional art and builds the styles and theme overrides that use it. Textures
 * and fonts both go through load_trade_asset, and the styling functions test the resulting
 * reference, leaving out just the part that needs the asset.
 */
#include "extension/ui/mockup/trade_look.hpp"

#include "engine/resource/resource_loader.hpp"
#include "engine/text/font.hpp"
#include "engine/theme/style_box_texture.hpp"

namespace vx {

engine::Ref<engine::Resource> load_trade_asset(const engine::String& path) {
    // The loader reports a missing file as an error; a missing asset of the
    // mock-up is expected and skipped silently instead.
    if (!engine::ResourceLoader::exists(path)) return {};
    return engine::ResourceLoader::load(path, "", engine::ResourceCacheMode::REUSE);
}

// Callers test this one reference and need not know whether the file was absent or held another
// kind of resource.
engine::Ref<engine::Texture2D> load_trade_texture(const engine::String& path) {
    return load_trade_asset(path).cast<engine::Texture2D>();
}

// Makes a new style on each call, so changing one returned style leaves the others as they are.
engine::Ref<engine::StyleBoxFlat> make_trade_flat_style(engine::Color background,
                                                        engine::Color border,
                                                        std::int64_t border_width,
                                                        std::int64_t corner_radius,
                                                        float content_margin) {
    engine::Ref<engine::StyleBoxFlat> style = engine::make_ref<engine::StyleBoxFlat>();
    style->set_bg_color(background);
    style->set_border_color(border);
    style->set_border_width_all(border_width);
    style->set_corner_radius_all(corner_radius);
    style->set_content_margin_all(content_margin);
    return style;
}

void style_trade_label(engine::Label& label, std::int64_t font_size, engine::Color color,
                       bool bold) {
    const engine::Ref<engine::Font> font =
        load_trade_asset(bold ? kTradeBoldFont : kTradeRegularFont).cast<engine::Font>();
    // Without a font no override is set, and the label keeps its theme's font while size and
    // colour still apply.
    if (font) label.set("theme_override_fonts/font", font);
    label.set("theme_override_font_sizes/font_size", font_size);
    label.set("theme_override_colors/font_color", color);
}

void apply_trade_panel_frame(engine::PanelContainer& panel) {
    if (const engine::Ref<engine::Texture2D> texture = load_trade_texture(kTradePanelTexture)) {
        engine::Ref<engine::StyleBoxTexture> style = engine::make_ref<engine::StyleBoxTexture>();
        style->set_texture(texture);
        style->set_texture_margin_all(6.0f);
        panel.set("theme_override_styles/panel", style);
    }
    // The tint is set with or without the texture, so it also darkens the theme's own panel style.
    panel.set_self_modulate(engine::Color{0.67f, 0.67f, 0.67f, 1.0f});
}

}  // namespace vx
