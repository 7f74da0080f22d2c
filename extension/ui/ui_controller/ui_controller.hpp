#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/object/class_builder.hpp"
#include "engine/object/handle.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/variant/color.hpp"
#include "engine/variant/string.hpp"
#include "extension/ui/chat_log.hpp"
#include "extension/ui/ui_controller/menu_signal_handler.hpp"
#include "extension/ui/ui_controller/ui_scene.hpp"

namespace vx {

struct ChatLine;

// The top of the game's screen flow. It owns the one current screen phase,
// hands it the world node every frame and replaces it by the phase that its
// update names; besides that it keeps the camera on the local ship, moves
// the world's chat lines, notices and host lines into the chat log, opens
// the chat input on "ui_chat_focus" and shows the chat layer only while a
// flight or docked phase is current. It holds the connection and test-mode
// settings and no game rules.
class VxUiController : public engine::Node2D {
    VX_CLASS(VxUiController, engine::Node2D)

  public:
    // How a chat channel's lines look in the log.
    struct ChannelLook {
        engine::Color colour;
        bool bold = false;
    };

    VxUiController();
    ~VxUiController() override;

    void _ready() override;
    void _process(double delta) override;

    void e2e_configure(const engine::String& auth_host, std::int64_t auth_port, const engine::String& game_host,
                       std::int64_t game_port, const engine::String& username, const engine::String& password,
                       const engine::String& ship_def, std::int64_t zone_id);

    bool get_test_mode() const { return test_mode_; }
    void set_test_mode(bool value) { test_mode_ = value; }
    const engine::String& get_auth_host() const { return auth_host_; }
    void set_auth_host(const engine::String& value) { auth_host_ = value; }
    std::int64_t get_auth_port() const { return auth_port_; }
    void set_auth_port(std::int64_t value) { auth_port_ = value; }
    const engine::String& get_game_host() const { return game_host_; }
    void set_game_host(const engine::String& value) { game_host_ = value; }
    std::int64_t get_game_port() const { return game_port_; }
    void set_game_port(std::int64_t value) { game_port_ = value; }
    const engine::String& get_test_username() const { return test_username_; }
    void set_test_username(const engine::String& value) { test_username_ = value; }
    const engine::String& get_test_password() const { return test_password_; }
    void set_test_password(const engine::String& value) { test_password_ = value; }
    const engine::String& get_test_ship_def() const { return test_ship_def_; }
    void set_test_ship_def(const engine::String& value) { test_ship_def_ = value; }
    std::int64_t get_zone_id() const { return zone_id_; }
    void set_zone_id(std::int64_t value) { zone_id_ = value; }
    const engine::String& get_guest_password() const { return guest_password_; }
    void set_guest_password(const engine::String& value) { guest_password_ = value; }

    // The look of a channel, by its exact name; unknown names are plain white.
    static ChannelLook channel_look(const std::string& channel);

    // Replaces the current phase: the old one's exit, then its destruction,
    // then the new one's enter when a world is bound (else it is stored
    // un-entered).
    void set_scene(std::unique_ptr<UiScene> next);
    // The phase a code names, a fresh object each time; none for Stay.
    std::unique_ptr<UiScene> make_phase(UiPhase code) const;

    UiScene* current_scene() const { return scene_.get(); }
    bool is_hud_visible() const { return hud_visible_; }
    engine::CanvasLayer* chat_layer() const { return chat_layer_ ? chat_layer_->get() : nullptr; }
    VxChatLog* chat_log() const { return chat_log_ ? chat_log_->get() : nullptr; }

    static void _bind_methods(engine::ClassBuilder<VxUiController>& c);

  private:
    void create_chat_layer();
    void bind_world();
    void follow_ship();
    void move_chat();
    void focus_chat();
    void run_phase(double delta);

    bool test_mode_ = false;
    engine::String auth_host_ = "127.0.0.1";
    std::int64_t auth_port_ = 2125;
    engine::String game_host_ = "127.0.0.1";
    std::int64_t game_port_ = 2200;
    engine::String test_username_;
    engine::String test_password_;
    engine::String test_ship_def_ = "human_hornet";
    std::int64_t zone_id_ = 200;
    engine::String guest_password_ = kDefaultGuestPassword;

    std::optional<engine::Handle<VxWorld>> world_;
    std::optional<engine::Handle<engine::CanvasLayer>> chat_layer_;
    std::optional<engine::Handle<VxChatLog>> chat_log_;
    std::unique_ptr<UiScene> scene_;
    bool hud_visible_ = false;
};

}  // namespace vx
