/*
 * Shows latency, traffic rates and frame rate in labels along a bar. Number setters rewrite the
 * texts through update_display, while the colour setter goes through update_color, so neither kind
 * of change repeats the other's work. "%Left" and "%Right" are required, but "%Center" may be
 * absent, and then the traffic rates are not shown.
 */
#include "extension/ui/info_bar.hpp"

#include <fmt/format.h>

#include "engine/gui/label.hpp"
#include "extension/ui/ui_lookup.hpp"

namespace vx {

namespace {

constexpr const char* kFontColor = "theme_override_colors/font_color";

}  // namespace

void VxInfoBar::_ready() {
    // Values set before the bar was in the tree have been stored without being drawn, so both
    // halves are brought up to date here.
    update_color();
    update_display();
}

void VxInfoBar::set_latency(float value) {
    latency_ = value;
    update_display();
}

void VxInfoBar::set_frame_rate(float value) {
    frame_rate_ = value;
    update_display();
}

void VxInfoBar::set_text_color(engine::Color value) {
    text_color_ = value;
    update_color();
}

void VxInfoBar::update_display() {
    if (!is_inside_tree()) return;
    // The latency is kept in seconds: 0.045 is shown as 45.0 ms.
    const float latency_ms = latency_ * 1000.0f;
    require_ui_node<engine::Label>(*this, "%Left")
        .set_text(fmt::format("Ping: {:.1f} ms Current", latency_ms));
    if (auto* center = find_ui_node<engine::Label>(*this, "%Center")) {
        // The rates are just read here, so new ones appear the next time this method runs, for
        // example after a latency or frame-rate change.
        center->set_text(fmt::format(
            "Rx: {:.0f} pkt/s {:.1f} kbps | Tx: {:.0f} pkt/s {:.1f} kbps | Flush: {:.0f}/s "
            "({:.1f} msg/flush)",
            rates_.rx_pps, rates_.rx_kbps, rates_.tx_pps, rates_.tx_kbps, rates_.tx_fps,
            rates_.tx_batch_avg));
    }
    require_ui_node<engine::Label>(*this, "%Right").set_text(fmt::format("FPS: {:.0f}", frame_rate_));
}

void VxInfoBar::update_color() {
    if (!is_inside_tree()) return;
    // The colour is written to the label's theme override property by path, which leaves the
    // shared theme untouched.
    require_ui_node<engine::Label>(*this, "%Left").set(kFontColor, text_color_);
    require_ui_node<engine::Label>(*this, "%Right").set(kFontColor, text_color_);
    if (auto* center = find_ui_node<engine::Label>(*this, "%Center")) {
        center->set(kFontColor, text_color_);
    }
}

void VxInfoBar::_bind_methods(engine::ClassBuilder<VxInfoBar>& c) {
    c.doc("Latency / FPS info bar at screen edge.");
    c.method("set_latency", &VxInfoBar::set_latency, {"value"});
    c.method("set_frame_rate", &VxInfoBar::set_frame_rate, {"value"});
    c.method("set_text_color", &VxInfoBar::set_text_color, {"value"});
    c.method("update_color", &VxInfoBar::update_color);
    c.method("update_display", &VxInfoBar::update_display);
    c.method("get_latency", &VxInfoBar::get_latency);
    c.method("get_frame_rate", &VxInfoBar::get_frame_rate);
    c.method("get_text_color", &VxInfoBar::get_text_color);
    c.property("latency", "get_latency", "set_latency").exported();
    c.property("frame_rate", "get_frame_rate", "set_frame_rate").exported();
    c.property("text_color", "get_text_color", "set_text_color").exported();
    c.virtual_method("_ready", &VxInfoBar::_ready);
}

}  // namespace vx
