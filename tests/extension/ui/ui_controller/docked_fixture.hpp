#pragma once

// A started tree with the game project mounted, a "World" autoload docked at
// station 0 with a local player, and a host control for the screens.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/gui/button.hpp"
#include "engine/gui/label.hpp"
#include "engine/scene/control.hpp"
#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"
#include "tests/extension/ui/ui_controller/screen_fixture.hpp"

namespace dockedtest {

class DockedTest : public uitest::ScreenTest<engine::Control> {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        world->set_local_player(100001);
        world->docked_station_id = 0;
        out->clear();
    }

    // The kinds of the outbox's requests since the last call.
    std::vector<std::size_t> outbox_kinds() {
        std::vector<std::size_t> kinds;
        for (const vx::WorldCommand& command : world->take_outbox()) kinds.push_back(command.kind());
        return kinds;
    }
    std::size_t count_prints(const std::string& line) const {
        const auto prints = out->prints();
        return static_cast<std::size_t>(std::count(prints.begin(), prints.end(), line));
    }

    static constexpr std::size_t kTradePricesKind = 14;
    static constexpr std::size_t kTradeBuyKind = 15;
    static constexpr std::size_t kTradeSellKind = 16;

};

// Every descendant of `from` of class T, in tree order.
template <class T>
void collect(engine::Node& from, std::vector<T*>& found) {
    for (std::int64_t i = 0; i < from.get_child_count(); ++i) {
        engine::Node* child = from.get_child(i);
        if (child->is_queued_for_deletion()) continue;
        if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
        collect(*child, found);
    }
}

// The texts of the labels under `from`, in tree order.
inline std::vector<std::string> label_texts(engine::Node& from) {
    std::vector<engine::Label*> labels;
    collect(from, labels);
    std::vector<std::string> texts;
    for (engine::Label* label : labels) texts.push_back(label->get_text());
    return texts;
}

// The buttons under `from` whose text is `text`, in tree order.
inline std::vector<engine::Button*> buttons_named(engine::Node& from, const std::string& text) {
    std::vector<engine::Button*> buttons;
    collect(from, buttons);
    std::erase_if(buttons, [&](engine::Button* b) { return b->get_text() != text; });
    return buttons;
}

}  // namespace dockedtest
