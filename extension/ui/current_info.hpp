#pragma once

#include <cstdint>

#include "engine/gui/panel_container.hpp"
#include "engine/object/class_builder.hpp"
#include "engine/variant/string.hpp"

namespace vx {

// The flight display's panel about the local player: name, funds (digit
// grouped), team, bounty and score (in display units) as a two-column
// rich-text table. The name is the server's copy, so it is escaped before
// it goes into the markup.
class VxCurrentInfo : public engine::PanelContainer {
    VX_CLASS(VxCurrentInfo, engine::PanelContainer)

  public:
    void _ready() override;

    const engine::String& get_player_name() const { return player_name_; }
    void set_player_name(const engine::String& value);
    std::int64_t get_funds() const { return funds_; }
    void set_funds(std::int64_t value);
    std::int64_t get_team() const { return team_; }
    void set_team(std::int64_t value);
    std::int64_t get_bounty() const { return bounty_; }
    void set_bounty(std::int64_t value);
    std::int64_t get_score() const { return score_; }
    void set_score(std::int64_t value);
    void update_display();

    engine::String compose_text() const;

    static void _bind_methods(engine::ClassBuilder<VxCurrentInfo>& c);

  private:
    engine::String player_name_ = "Commander";
    std::int64_t funds_ = 0;
    std::int64_t team_ = 0;
    std::int64_t bounty_ = 0;
    std::int64_t score_ = 0;
};

}  // namespace vx
