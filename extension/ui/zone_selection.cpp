#include "extension/ui/zone_selection.hpp"

#include <fmt/format.h>

#include "engine/gui/button.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/variant/callable.hpp"
#include "extension/ui/ui_lookup.hpp"

namespace vx {

void VxZoneSelection::_ready() {
    require_ui_node<engine::Button>(*this, "%JoinButton")
        .connect("pressed", engine::Callable(this, "_on_join_pressed"));
}

void VxZoneSelection::set_zone_number(std::int32_t zone_number) {
    // Right-aligned in at least three places, so short numbers line up; the
    // sign takes a place and longer numbers are shown whole.
    require_ui_node<engine::Label>(*this, "%ZoneName")
        .set_text(fmt::format("Zone {:>3}", zone_number));
}

void VxZoneSelection::set_num_players(std::int32_t num_players, std::int32_t max_players) {
    require_ui_node<engine::Label>(*this, "%NumPlayers")
        .set_text(fmt::format("{:>3} / {:>3}", num_players, max_players));
}

void VxZoneSelection::set_online(bool online) {
    // Each write happens before the next lookup: a missing child leaves the
    // earlier writes in place and stops the rest.
    require_ui_node<engine::TextureRect>(*this, "%Online").set_visible(online);
    require_ui_node<engine::TextureRect>(*this, "%Offline").set_visible(!online);
    require_ui_node<engine::Button>(*this, "%JoinButton").set_text(online ? "Join" : "Offline");
    require_ui_node<engine::Button>(*this, "%JoinButton").set_disabled(!online);
}

void VxZoneSelection::_on_join_pressed() { emit_signal("join_pressed"); }

void VxZoneSelection::_bind_methods(engine::ClassBuilder<VxZoneSelection>& c) {
    c.doc("Zone row: online/offline indicator, zone name, player count, join button.");
    c.method("set_zone_number", &VxZoneSelection::set_zone_number, {"zone_number"});
    c.method("set_num_players", &VxZoneSelection::set_num_players, {"num_players", "max_players"});
    c.method("set_online", &VxZoneSelection::set_online, {"online"});
    c.method("_on_join_pressed", &VxZoneSelection::_on_join_pressed);
    c.signal("join_pressed");
    c.virtual_method("_ready", &VxZoneSelection::_ready);
}

}  // namespace vx
