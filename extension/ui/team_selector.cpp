/*
 * Selection state lives in one integer and the labels are repainted from it: the button press
 * flips the team, then update_display rewrites both sides. _ready connects the button and draws
 * the starting state, in which no team is selected. Children are looked up by unique name on every
 * write and skipped when absent. Health text comes in separately through update_health;
 * update_display recolours the health labels but leaves their text alone.
 */
#include "extension/ui/team_selector.hpp"

#include <string>

#include "core/util/math.hpp"
#include "engine/gui/button.hpp"
#include "engine/gui/label.hpp"
#include "engine/variant/callable.hpp"
#include "extension/ui/ui_lookup.hpp"

namespace vx {

namespace {

// Health figures are shown as whole numbers: truncated toward zero and
// saturated at the 32-bit range, NaN as 0.
std::string whole_number(double value) {
    // 99.9 reads "99" and 0.9 reads "0", so a team with a fraction of health left already shows
    // zero.
    return std::to_string(saturating_cast<std::int32_t>(value));
}

}  // namespace

void VxTeamSelector::_ready() {
    if (auto* button = find_ui_node<engine::Button>(*this, "%ChangeTeam")) {
        // The signal is tied to the method by name, so this string must match the name bound in
        // _bind_methods.
        button->connect("pressed", engine::Callable(this, "_change_team"));
    }
    update_display();
}

void VxTeamSelector::_change_team() {
    // The first press turns 0 into 1, after which presses alternate 2, 1, 2; no press leads back
    // to 0.
    team_ = team_ == 1 ? 2 : 1;
    update_display();
}

void VxTeamSelector::update_display() {
    // The method is bound, so it can be called before the panel is in the tree. Nothing is drawn
    // then, but team_ is kept and _ready draws it.
    if (!is_inside_tree()) return;
    // The selected team's label is written first, then the other one.
    switch (team_) {
        case 1:
            set_label_text("%AlphaTeam", "> Alpha");
            set_label_color("%AlphaTeam", kSelectedColor);
            set_label_color("%AlphaHealth", kSelectedColor);
            set_label_text("%BetaTeam", "Beta");
            set_label_color("%BetaTeam", kOtherColor);
            set_label_color("%BetaHealth", kOtherColor);
            break;
        case 2:
            set_label_text("%BetaTeam", "> Beta");
            set_label_color("%BetaTeam", kSelectedColor);
            set_label_color("%BetaHealth", kSelectedColor);
            set_label_text("%AlphaTeam", "Alpha");
            set_label_color("%AlphaTeam", kOtherColor);
            set_label_color("%AlphaHealth", kOtherColor);
            break;
        // With no team chosen both names lose the "> " marker and both sides share one neutral
        // colour.
        default:
            set_label_text("%AlphaTeam", "Alpha");
            set_label_color("%AlphaTeam", kNoTeamColor);
            set_label_color("%AlphaHealth", kNoTeamColor);
            set_label_text("%BetaTeam", "Beta");
            set_label_color("%BetaTeam", kNoTeamColor);
            set_label_color("%BetaHealth", kNoTeamColor);
            break;
    }
}

void VxTeamSelector::update_health(double alpha_health, double beta_health) {
    // Figures that arrive outside the tree are dropped, not stored, so the caller has to send them
    // again later.
    if (!is_inside_tree()) return;
    if (auto* alpha = find_ui_node<engine::Label>(*this, "%AlphaHealth")) {
        alpha->set_text(whole_number(alpha_health));
    }
    if (auto* beta = find_ui_node<engine::Label>(*this, "%BetaHealth")) {
        beta->set_text(whole_number(beta_health));
    }
}

void VxTeamSelector::set_label_text(const engine::NodePath& path, const char* text) {
    if (auto* label = find_ui_node<engine::Label>(*this, path)) label->set_text(text);
}

void VxTeamSelector::set_label_color(const engine::NodePath& path, engine::Color color) {
    if (auto* label = find_ui_node<engine::Label>(*this, path)) {
        // The colour is set as a property override on this one label, so each repaint replaces the
        // last colour.
        label->call("set", engine::StringName("theme_override_colors/font_color"), color);
    }
}

void VxTeamSelector::_bind_methods(engine::ClassBuilder<VxTeamSelector>& c) {
    c.doc("Team selector panel \u2014 toggles between Alpha/Beta teams.");
    c.method("get_team", &VxTeamSelector::get_team);
    c.method("update_health", &VxTeamSelector::update_health, {"alpha_health", "beta_health"});
    c.method("_change_team", &VxTeamSelector::_change_team);
    c.method("update_display", &VxTeamSelector::update_display);
    c.virtual_method("_ready", &VxTeamSelector::_ready);
}

}  // namespace vx
