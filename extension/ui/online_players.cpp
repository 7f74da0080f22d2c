/*
 * Keeps a dictionary of player entries keyed by name and turns it into the label's markup. Callers
 * gather changes with clear, update_or_insert_player and remove_player, then call refresh_display
 * to make them visible. compose_text only reads the entries, so it also works outside the tree.
 */
#include "extension/ui/online_players.hpp"

#include <fmt/format.h>

#include <cstdint>

#include "engine/variant/variant.hpp"
#include "extension/ui/bbcode_escape.hpp"
#include "extension/ui/hud_text.hpp"

namespace vx {

// Shows entries gathered before the label entered the tree, when refresh_display does nothing.
void VxOnlinePlayers::_ready() { refresh_display(); }

void VxOnlinePlayers::clear() { player_entries_.clear(); }

// The name is the key, so a second entry for the same name replaces the first and the count stays
// the same.
void VxOnlinePlayers::update_or_insert_player(const engine::String& player_name,
                                              const engine::Dictionary& entry) {
    player_entries_.set(engine::Variant(player_name), engine::Variant(entry));
}

void VxOnlinePlayers::remove_player(const engine::String& player_name) {
    player_entries_.erase(engine::Variant(player_name));
}

// With no entries the result is the header with a count of 0, followed by blank lines.
engine::String VxOnlinePlayers::compose_text() const {
    engine::String text = fmt::format("Online System Players: {}\n\n", player_entries_.size());
    for (const auto& [key, value] : player_entries_) {
        const auto name = key.to<engine::String>();
        const auto entry = value.to<engine::Dictionary>();
        const auto team = entry.get("team").to<std::int64_t>();
        const auto score = entry.get("score").to<std::int64_t>();
        const auto bounty = entry.get("bounty").to<std::int64_t>();
        const auto kills = entry.get("kills").to<std::int64_t>();
        const auto deaths = entry.get("deaths").to<std::int64_t>();
        // The score goes through display_score, while the bounty is printed as stored.
        text += fmt::format("{} T: {}\n SCORE: {} BTY: {}\n K: {}. D: {}\n\n",
                            escape_bbcode(name), team, display_score(score), bounty, kills,
                            deaths);
    }
    text += "\n";
    return text;
}

void VxOnlinePlayers::refresh_display() {
    if (!is_inside_tree()) return;
    set_text(compose_text());
}

void VxOnlinePlayers::_bind_methods(engine::ClassBuilder<VxOnlinePlayers>& c) {
    c.doc("Online player list display.");
    c.method("clear", &VxOnlinePlayers::clear);
    c.method("update_or_insert_player", &VxOnlinePlayers::update_or_insert_player,
             {"player_name", "entry"});
    c.method("remove_player", &VxOnlinePlayers::remove_player, {"player_name"});
    c.method("refresh_display", &VxOnlinePlayers::refresh_display);
    c.virtual_method("_ready", &VxOnlinePlayers::_ready);
}

}  // namespace vx
