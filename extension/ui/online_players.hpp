#pragma once

#include "engine/gui/rich_text_label.hpp"
#include "engine/object/class_builder.hpp"
#include "engine/variant/dictionary.hpp"
#include "engine/variant/string.hpp"

namespace vx {

// The flight display's list of the zone's players, written as the label's
// own text: a header with the count, then one block per player with team,
// score (in display units), bounty, kills and deaths, in insertion order.
// Changing the entries does not refresh; refresh_display rebuilds the whole
// text first and sets it in one step, so a bad entry leaves the old text.
// Names come from other players and are escaped before they go into the
// markup.
class VxOnlinePlayers : public engine::RichTextLabel {
    VX_CLASS(VxOnlinePlayers, engine::RichTextLabel)

  public:
    void _ready() override;

    // Removes every entry. Hides the label's own clear, also for calls by
    // name: the list is what the flight phase empties every update.
    void clear();
    void update_or_insert_player(const engine::String& player_name,
                                 const engine::Dictionary& entry);
    void remove_player(const engine::String& player_name);
    void refresh_display();

    // The text for the current entries; a missing key or a value that is
    // not an int raises the engine's conversion error.
    engine::String compose_text() const;

    const engine::Dictionary& player_entries() const { return player_entries_; }

    static void _bind_methods(engine::ClassBuilder<VxOnlinePlayers>& c);

  private:
    engine::Dictionary player_entries_;
};

}  // namespace vx
