/*
 * Renders the local player's figures as one block of BBCode and replaces the label's whole text
 * whenever a value changes. Each setter stores its value and calls update_display, which builds
 * the table from all five fields through compose_text. There is no comparison with the old value,
 * so setting the same one again also redraws.
 */
#include "extension/ui/current_info.hpp"

#include <fmt/format.h>

#include <string_view>

#include "engine/gui/rich_text_label.hpp"
#include "extension/ui/bbcode_escape.hpp"
#include "extension/ui/hud_text.hpp"
#include "extension/ui/ui_lookup.hpp"

namespace vx {

// Setters called before the panel enters the tree store their value but draw nothing; this call
// shows what they left.
void VxCurrentInfo::_ready() { update_display(); }

void VxCurrentInfo::set_player_name(const engine::String& value) {
    player_name_ = value;
    update_display();
}

void VxCurrentInfo::set_funds(std::int64_t value) {
    funds_ = value;
    update_display();
}

void VxCurrentInfo::set_team(std::int64_t value) {
    team_ = value;
    update_display();
}

void VxCurrentInfo::set_bounty(std::int64_t value) {
    bounty_ = value;
    update_display();
}

void VxCurrentInfo::set_score(std::int64_t value) {
    score_ = value;
    update_display();
}

engine::String VxCurrentInfo::compose_text() const {
    const struct {
        std::string_view colour;
        std::string_view label;
        engine::String value;
    } rows[] = {
        {"#00aaff", "Name:", escape_bbcode(player_name_)},
        {"green", "Funds:", format_thousands(funds_)},
        {"yellow", "Team:", fmt::format("{}", team_)},
        {"red", "Bounty:", fmt::format("{}", bounty_)},
        {"#00aaff", "Score:", format_score(score_)},
    };
    engine::String text = "[table=2]\n";
    for (const auto& row : rows) {
        text += fmt::format("[cell][color={0}]{1}[/color][/cell][cell][color={0}]{2}[/color][/cell]\n",
                            row.colour, row.label, row.value);
    }
    // The table is closed here because the text is complete, unlike the chat log's, which keeps
    // growing.
    text += "[/table]";
    return text;
}

void VxCurrentInfo::update_display() {
    if (!is_inside_tree()) return;
    // A missing label is tolerated: the fields keep their values and a later update can show them.
    if (auto* info = find_ui_node<engine::RichTextLabel>(*this, "%InfoText")) {
        info->set_text(compose_text());
    }
}

void VxCurrentInfo::_bind_methods(engine::ClassBuilder<VxCurrentInfo>& c) {
    c.doc("Current player info panel — displays name, funds, team, bounty, score.");
    c.method("set_player_name", &VxCurrentInfo::set_player_name, {"value"});
    c.method("set_funds", &VxCurrentInfo::set_funds, {"value"});
    c.method("set_team", &VxCurrentInfo::set_team, {"value"});
    c.method("set_bounty", &VxCurrentInfo::set_bounty, {"value"});
    c.method("set_score", &VxCurrentInfo::set_score, {"value"});
    c.method("update_display", &VxCurrentInfo::update_display);
    c.method("get_player_name", &VxCurrentInfo::get_player_name);
    c.method("get_funds", &VxCurrentInfo::get_funds);
    c.method("get_team", &VxCurrentInfo::get_team);
    c.method("get_bounty", &VxCurrentInfo::get_bounty);
    c.method("get_score", &VxCurrentInfo::get_score);
    c.property("player_name", "get_player_name", "set_player_name").exported();
    c.property("funds", "get_funds", "set_funds").exported();
    c.property("team", "get_team", "set_team").exported();
    c.property("bounty", "get_bounty", "set_bounty").exported();
    c.property("score", "get_score", "set_score").exported();
    c.virtual_method("_ready", &VxCurrentInfo::_ready);
}

}  // namespace vx
