#pragma once

// The main-menu fixture: the game project's menu scene under the root, laid
// out, with its four signals recorded and the intro finished on request.

#include <string>

#include "engine/gui/line_edit.hpp"
#include "engine/scene/control.hpp"
#include "extension/ui/main_menu.hpp"
#include "tests/extension/ui/menu/menu_test_support.hpp"

namespace menutest {

class MainMenuTest : public MenuTest {
  protected:
    static constexpr const char* kMenuScene = "res://scenes/ui/main_menu.tscn";

    void SetUp() override;

    // The node of the menu's scene with that unique name ("%LoginBody").
    engine::Node* node(const std::string& unique) const { return menu->get_node_or_null(unique); }
    engine::Control* control(const std::string& unique) const {
        return menu->get_node_as<engine::Control>(unique);
    }
    engine::LineEdit* field(const std::string& unique) const {
        return menu->get_node_as<engine::LineEdit>(unique);
    }
    bool shown(const std::string& unique) const;
    // start_animation and one frame long enough to end the intro.
    void finish_intro();
    // A left click in the middle of the control with that unique name.
    void click(const std::string& unique);
    // Clicks into the field (which starts editing it) and types `text`.
    void type_into(const std::string& unique, const std::string& text);

    vx::VxMainMenu* menu = nullptr;
    SignalLog* logins = nullptr;
    SignalLog* signups = nullptr;
    SignalLog* joins = nullptr;
    SignalLog* guests = nullptr;
};

}  // namespace menutest
