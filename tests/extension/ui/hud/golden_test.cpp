// Pictures of the HUD as the renderer draws it: the flight widgets laid out
// together, the sector map open over a zone, and the chat log with a few
// rows. Each golden is 320 x 180 and was checked by eye when it was made
// (VX_UPDATE_GOLDEN=1 remakes them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/gui/color_rect.hpp"
#include "engine/gui/h_box_container.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/line_edit.hpp"
#include "engine/gui/panel.hpp"
#include "engine/gui/progress_bar.hpp"
#include "engine/gui/rich_text_label.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/gui/v_box_container.hpp"
#include "engine/image/image.hpp"
#include "engine/image/image_texture.hpp"
#include "engine/scene/sprite_2d.hpp"
#include "engine/theme/style_box_flat.hpp"
#include "engine/variant/array.hpp"
#include "engine/variant/dictionary.hpp"
#include "extension/ui/chat_log.hpp"
#include "extension/ui/current_info.hpp"
#include "extension/ui/info_bar.hpp"
#include "extension/ui/message_panel.hpp"
#include "extension/ui/online_players.hpp"
#include "extension/ui/radar.hpp"
#include "extension/ui/sector_map.hpp"
#include "extension/ui/status_bar.hpp"
#include "extension/ui/target_info.hpp"
#include "tests/extension/ui/hud/world_nodes.hpp"
#include "tests/support/render/golden.hpp"

namespace vxtest {
namespace {

using engine::Color;
using engine::Vector2;

// Makes a new style on each call, so no two widgets share one and a later change to one cannot
// recolor another.
engine::Ref<engine::StyleBoxFlat> flat(Color color) {
    auto style = engine::make_ref<engine::StyleBoxFlat>();
    style->set_bg_color(color);
    return style;
}

// Sets the plain, normal and bold sizes together, so one helper serves labels and the line edit as
// well as rich text, whose bold rows would otherwise keep another size.
void font_size(engine::Control* control, std::int64_t size) {
    control->set("theme_override_font_sizes/font_size", size);
    control->set("theme_override_font_sizes/normal_font_size", size);
    control->set("theme_override_font_sizes/bold_font_size", size);
}

// The position is relative to the parent, which is the same as picture coordinates for widgets
// placed directly under the root.
void place(engine::Control* control, float x, float y, float w, float h) {
    control->set_position({x, y});
    control->set_size({w, h});
}

class HudGoldenTest : public WorldHudTest {
  protected:
    void SetUp() override {
        WorldHudTest::SetUp();
        // The root gets the size of the goldens, one unit to a pixel. The backdrop is added before
        // any widget so that it is drawn behind them, and its fixed color fills what they leave
        // open.
        root()->set_size({320.0f, 180.0f});
        auto* backdrop = add<engine::ColorRect>("Space");
        backdrop->set_color({0.02f, 0.03f, 0.07f, 1.0f});
        place(backdrop, 0, 0, 320, 180);
    }

    // A status bar as the game's scene builds it, shrunk to fit the picture.
    void status_bar(const char* caption, float y, std::int32_t style, float current, float maximum) {
        // The parts are made with the bar as owner under the names it looks them up by, while the
        // row and panels only give them their place. The bar joins the tree once it is complete,
        // and gets its caption, style and values after that.
        auto* bar = engine::make_object<vx::VxStatusBar>();
        bar->set_name(caption);
        auto* row = unique_child<engine::HBoxContainer>(bar, "Row");
        row->set_unique_name_in_owner(false);
        auto* field = unique_child<engine::Label>(bar, "Field", row);
        field->set_custom_minimum_size({34, 10});
        font_size(field, 8);
        auto* bars = unique_child<engine::Control>(bar, "Bars", row);
        // The minimum widths of 34, 56 and 24 take 114 of the bar's 118 pixels, so there is little
        // room to widen one part without narrowing another.
        bars->set_custom_minimum_size({56, 10});
        const struct {
            const char* name;
            Color fill;
        } kinds[] = {{"Color", {0.25f, 0.85f, 0.45f, 1}},
                     {"Red", {0.9f, 0.25f, 0.2f, 1}},
                     {"Blue", {0.25f, 0.5f, 1, 1}},
                     {"White", {0.95f, 0.95f, 0.95f, 1}}};
        // All four panels fill the same area and lie on top of each other, so the picture depends
        // on the bar's style to settle which of them is seen.
        for (const auto& kind : kinds) {
            auto* panel = unique_child<engine::Panel>(bar, std::string("Panel_") + kind.name, bars);
            panel->set_anchors_preset(engine::Control::PRESET_FULL_RECT);
            panel->set("theme_override_styles/panel", flat({0.1f, 0.12f, 0.18f, 1}));
            auto* progress =
                unique_child<engine::ProgressBar>(bar, std::string("Progress_") + kind.name, panel);
            progress->set_anchors_preset(engine::Control::PRESET_FULL_RECT);
            // A step of 0 keeps the progress value from being rounded, so the fill ends where the
            // ratio of the two values puts it.
            progress->set_step(0.0);
            progress->set_show_percentage(false);
            // Fully transparent, so the panel's dark color shows behind the unfilled part.
            progress->set("theme_override_styles/background", flat({0, 0, 0, 0}));
            progress->set("theme_override_styles/fill", flat(kind.fill));
        }
        auto* value = unique_child<engine::Label>(bar, "Value", row);
        value->set_custom_minimum_size({24, 10});
        font_size(value, 8);
        place(bar, 4, y, 118, 12);
        root()->add_child(bar);
        bar->set_field_name(caption);
        bar->set_bar_style(style);
        bar->set_values(current, maximum, false);
    }
};

// The rectangles given to the widgets do not overlap, so one that outgrows its place shows up as a
// change in the picture. Move one and the golden has to be remade.
TEST_F(HudGoldenTest, FlightWidgets) {
    status_bar("Shield", 4, 2, 75, 100);
    status_bar("Energy", 18, 0, 40, 80);
    status_bar("Hull", 32, 1, 20, 100);
    // The value is above its maximum, 260 of 200, so the picture also fixes how an overfull bar
    // looks.
    status_bar("Speed", 46, 0, 260, 200);

    auto* info = engine::make_object<vx::VxInfoBar>();
    auto* info_row = unique_child<engine::HBoxContainer>(info, "Row");
    for (const char* side : {"Left", "Center", "Right"}) {
        auto* label = unique_child<engine::Label>(info, side, info_row);
        font_size(label, 7);
        // The wide middle label keeps the left and right ones apart whatever the length of their
        // text.
        if (std::string(side) == "Center") label->set_custom_minimum_size({150, 0});
    }
    place(info, 4, 168, 312, 10);
    root()->add_child(info);
    // Fractions such as 12.34 and 59.6 make the picture depend on how the numbers are rounded for
    // display.
    info->store_rates({.rx_kbps = 12.34f, .tx_kbps = 8.06f, .rx_pps = 20, .tx_pps = 20,
                       .tx_fps = 20, .tx_batch_avg = 1});
    info->store_frame_rate(59.6f);
    info->call("update_display");
    info->call("set_text_color", Color(0.7f, 0.9f, 1.0f, 1.0f));

    auto* target = engine::make_object<vx::VxTargetInfo>();
    target->set("theme_override_styles/panel", flat({0.05f, 0.07f, 0.12f, 0.9f}));
    auto* target_text = unique_child<engine::RichTextLabel>(target, "Info");
    target_text->set_use_bbcode(true);
    target_text->set_scroll_active(false);
    font_size(target_text, 8);
    auto* arrow = unique_child<engine::Sprite2D>(target, "Arrow");
    {
        auto image = engine::Image::create_empty(12, 12, false, engine::Image::FORMAT_RGBA8);
        // Draws a triangle pointing right. In column 0 the test allows a distance of 6 from row 6,
        // so all 12 rows are filled; column 10 allows 1, which is rows 5 to 7; column 11 keeps row
        // 6 alone.
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (std::abs(y - 6) * 2 <= 12 - x) image->set_pixel(x, y, {1, 0.8f, 0.2f, 1});
        arrow->set_texture(engine::ImageTexture::create_from_image(image));
        // Relative to the panel, which is placed at (204, 4) below, so the arrow lands at (194,
        // 34), just outside the panel's left edge.
        arrow->set_position({-10, 30});
    }
    place(target, 204, 4, 112, 62);
    root()->add_child(target);
    target->call("set_info", "Raider", Vector2(900, -200), Vector2(0, 0), 1500, true, 99.9, 42.0);

    auto* radar = engine::make_object<vx::VxRadar>();
    auto* radar_view = unique_child<engine::TextureRect>(radar, "Texture");
    radar_view->set_expand_mode(1);
    radar_view->set_custom_minimum_size({92, 92});
    place(radar, 222, 72, 92, 92);
    root()->add_child(radar);
    radar->call("set_sector_size", 150, 150);
    engine::Array blips;
    // The third point has y = 150, exactly the sector size set above, while the other two lie
    // within it.
    const struct {
        Vector2 at;
        Color color;
    } points[] = {{{-120, -80}, {1, 0.3f, 0.3f, 1}},
                  {{90, 60}, {0.3f, 0.6f, 1, 1}},
                  {{-30, 150}, {1, 1, 0, 1}}};
    for (const auto& p : points) {
        // Declared inside the loop so that each point has a dictionary of its own; one shared by
        // reference would leave three entries with the last position.
        engine::Dictionary d;
        d.set("position", p.at);
        d.set("color", p.color);
        blips.push_back(d);
    }
    radar->set_grid_color({0.2f, 0.6f, 0.3f, 1});
    radar->call("set_radar_points", blips);

    auto* current = engine::make_object<vx::VxCurrentInfo>();
    auto* current_text = unique_child<engine::RichTextLabel>(current, "InfoText");
    current_text->set_use_bbcode(true);
    current_text->set_scroll_active(false);
    font_size(current_text, 8);
    current->set("theme_override_styles/panel", flat({0.05f, 0.07f, 0.12f, 0.9f}));
    place(current, 4, 64, 110, 62);
    root()->add_child(current);
    current->set_player_name("Ann");
    current->set_funds(1234567);
    current->set_team(1);
    current->set_score(4999);

    auto* players = add<vx::VxOnlinePlayers>("OnlinePlayers");
    players->set_use_bbcode(true);
    font_size(players, 7);
    place(players, 120, 64, 96, 100);
    engine::Dictionary ann;
    // Fills every key with 1 first, so the entry is complete; the score is then replaced by 250 to
    // tell it from the other columns.
    for (const char* key : {"team", "score", "bounty", "kills", "deaths"}) ann.set(key, 1);
    ann.set("score", 250);
    players->call("update_or_insert_player", "Ann", ann);
    // A duplicate, because a second handle to the same dictionary would carry the change to team 2
    // over to Ann.
    engine::Dictionary bob = ann.duplicate();
    bob.set("team", 2);
    players->call("update_or_insert_player", "Bob", bob);
    players->call("refresh_display");

    auto* message = add<vx::VxMessagePanel>("Notice");
    place(message, 130, 4, 66, 20);
    message->call("set_message_type", 2);

    frame();
    // Checked apart from the picture, so remaking the golden with a hidden arrow cannot go
    // unnoticed.
    EXPECT_TRUE(arrow->is_visible());
    EXPECT_TRUE(frame_matches_golden(*tree, "tests/extension/ui/hud/golden/flight_widgets.png"));
    EXPECT_TRUE(out->errors().empty());
}

TEST_F(HudGoldenTest, SectorMapOverAZone) {
    // The stations and ships all lie within 0 to 5000, with station 3 at the exact center. The
    // owners and teams differ, so the picture covers more than one kind of marker color.
    world->set_map_size(5000);
    add_station(1, 1000, 1200, 1);
    add_station(2, 4000, 3800, 2);
    add_station(3, 2500, 2500, 255);
    // The local player is named before the ship with that id is added, so the map has to look the
    // ship up later, when it draws.
    world->set_local_player(100001);
    add_ship(100001, "Me", 2400, 2000, 1);
    add_ship(100002, "Bob", 1300, 1500, 1);
    add_ship(100003, "Cy", 3600, 3500, 2);
    add_ship(100004, "Dee", 3000, 1000, 3);
    auto* map = add<vx::VxSectorMap>("SectorMap");
    // Opened after the world is filled, so the frame drawn next shows the finished zone.
    map->set_open(true);
    frame();
    EXPECT_TRUE(frame_matches_golden(*tree, "tests/extension/ui/hud/golden/sector_map.png"));
    EXPECT_TRUE(out->errors().empty());
}

TEST_F(HudGoldenTest, ChatLogRows) {
    auto* log = engine::make_object<vx::VxChatLog>();
    log->set("theme_override_styles/panel", flat({0.03f, 0.04f, 0.08f, 0.85f}));
    // The column stacks the rows above the input line, while both children keep the log as owner
    // so that it can find them by name.
    auto* column = unique_child<engine::VBoxContainer>(log, "Column");
    auto* content = unique_child<engine::RichTextLabel>(log, "Content", column);
    content->set_use_bbcode(true);
    // Reserves 300 x 120 for the rows, so the content keeps its height in the column even when
    // there is little text.
    content->set_custom_minimum_size({300, 120});
    font_size(content, 9);
    auto* line = unique_child<engine::LineEdit>(log, "Input", column);
    font_size(line, 9);
    place(log, 6, 20, 308, 150);
    root()->add_child(log);
    log->add_message("Ann", "anyone up for a run to the gate?", {1, 1, 1, 1}, false);
    // The brackets must appear as plain characters; if they were read as tags, this row would lose
    // text.
    log->add_message("Bob", "[team] on my way [x]", {0.3f, 0.6f, 1, 1}, false);
    log->add_message("Cy", "psst, meet at base 3", {1, 0.5f, 1, 1}, true);
    // Neither line is sent. Nobody called Ghost exists, so the first prints a red refusal, and the
    // arena command prints its text in magenta, which puts both kinds of HOST row in the picture.
    log->_on_send_chat("/w Ghost hi");
    log->_on_send_chat("/*arena Event tonight");
    frame();
    EXPECT_TRUE(frame_matches_golden(*tree, "tests/extension/ui/hud/golden/chat_log.png"));
    EXPECT_TRUE(out->errors().empty());
}

}  // namespace
}  // namespace vxtest
