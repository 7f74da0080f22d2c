/*
 * Takes chat lines from a one-line input to the network bridge and draws incoming rows in a
 * rich-text table. A submitted line is trimmed, parsed into a ChatCommand and dispatched by its
 * alternative: four kinds go to the bridge, while arena texts and usage errors become local rows.
 * All paths out of a submission end the input, which empties it, gives up the focus and raises
 * unfocused_last_frame_. Rows are appended behind a table opener, so clear_messages has to run
 * before the first one, as _ready does.
 */
#include "extension/ui/chat_log.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "engine/gui/line_edit.hpp"
#include "engine/gui/rich_text_label.hpp"
#include "engine/object/borrow_guard.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"
#include "engine/variant/callable.hpp"
#include "extension/net/game_bridge.hpp"
#include "extension/root_child.hpp"
#include "extension/ui/bbcode_escape.hpp"
#include "extension/ui/chat_command.hpp"
#include "extension/ui/ui_lookup.hpp"
#include "extension/world/world.hpp"

namespace vx {

namespace {

const engine::Color kRed(1.0f, 0.0f, 0.0f, 1.0f);
const engine::Color kMagenta(1.0f, 0.0f, 1.0f, 1.0f);
constexpr const char* kHost = "HOST";

// Blocks a control's signals for one scope, so that the input's own
// editing signal cannot call back into the panel meanwhile.
class SignalBlock {
  public:
    // The destructor unblocks without restoring an earlier state, so two blocks on the same object
    // must not be nested: the inner one would let signals through while the outer still stands.
    explicit SignalBlock(engine::Object& object) : object_(object) { object_.set_block_signals(true); }
    ~SignalBlock() { object_.set_block_signals(false); }
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;

  private:
    engine::Object& object_;
};

}  // namespace

void VxChatLog::_ready() {
    // The handler names must match those bound in _bind_methods. A panel without "%Input" still
    // shows messages but takes no typing.
    if (auto* input = find_ui_node<engine::LineEdit>(*this, "%Input")) {
        input->connect("text_submitted", engine::Callable(this, "_on_send_chat"));
        input->connect("editing_toggled", engine::Callable(this, "_on_cancelled"));
    }
    clear_messages();
}

engine::String VxChatLog::colour_text(engine::Color color) {
    const auto byte = [](float component) {
        // NaN fails both comparisons of clamp's bounds; it reads as 0.
        const float scaled = component * 255.0f;
        if (!(scaled > 0.0f)) return 0;
        // Capping before the cast keeps infinity and large values within int. The fraction is cut,
        // not rounded: 0.5 gives 127.5, then 127, written as 7F.
        return static_cast<int>(std::min(scaled, 255.0f));
    };
    return fmt::format("#{:02X}{:02X}{:02X}", byte(color.r), byte(color.g), byte(color.b));
}

engine::String VxChatLog::row(const engine::String& sender, const engine::String& message,
                              engine::Color color, bool is_bold) {
    const engine::String colour = colour_text(color);
    const char* open = is_bold ? "[b]" : "";
    const char* close = is_bold ? "[/b]" : "";
    // Arguments 0, 1 and 3 serve both cells, so sender and message share colour and weight. The
    // colon stands inside the sender's bold span.
    return fmt::format("[cell][color={0}]{1}{2}:{3}[/color][/cell][cell][color={0}]{1}{4}{3}[/color][/cell]\n",
                       colour, open, escape_bbcode(sender), close, escape_bbcode(message));
}

void VxChatLog::add_message(const engine::String& sender, const engine::String& message,
                            engine::Color color, bool is_bold) {
    // Outside the tree the message is dropped, not queued for later.
    if (!is_inside_tree()) return;
    if (auto* content = find_ui_node<engine::RichTextLabel>(*this, "%Content")) {
        content->append_text(row(sender, message, color, is_bold));
    }
}

void VxChatLog::add_line(const engine::String& message, engine::Color color, bool is_bold) {
    add_message(kHost, message, color, is_bold);
}

bool VxChatLog::is_chat_focused() const {
    const auto* input = find_ui_node<engine::LineEdit>(*this, "%Input");
    return input && input->has_focus();
}

void VxChatLog::clear_messages() {
    if (!is_inside_tree()) return;
    if (auto* content = find_ui_node<engine::RichTextLabel>(*this, "%Content")) {
        // The opener has no closing tag after it: rows consist of cells alone and need this text
        // in front of them to form a two-column table.
        content->set_text(kTableOpener);
    }
}

void VxChatLog::start_input() {
    auto* input = find_ui_node<engine::LineEdit>(*this, "%Input");
    if (!input) return;
    SignalBlock block(*input);
    // The focus mode comes first, because a control that accepts no focus cannot grab it. Editing
    // is then started by a call by name.
    input->set_focus_mode(engine::Control::FOCUS_ALL);
    input->grab_focus();
    input->call("edit");
}

void VxChatLog::end_input() {
    auto* input = find_ui_node<engine::LineEdit>(*this, "%Input");
    if (!input) return;
    // Giving up the focus can end editing, and editing_toggled(false) would lead through
    // _on_cancelled back into this method. The block stops that loop.
    SignalBlock block(*input);
    input->set_text("");
    input->deselect();
    input->release_focus();
    // Stays true until someone resets it through the setter; nothing in this class clears it.
    unfocused_last_frame_ = true;
}

void VxChatLog::_on_cancelled(bool editing) {
    // Leaving edit mode counts as cancelling, so a half-typed text is discarded. The start of
    // editing needs no action.
    if (!editing) end_input();
}

void VxChatLog::_on_send_chat(const engine::String& text) {
    // The view points into the submitted text, while the parsed command holds its own strings.
    // Trimming also affects commands: "/team " becomes "/team", no longer matches the prefix with
    // its blank, and goes out as global chat.
    const std::string_view line = trim_white_space(text);
    if (line.empty()) {
        end_input();
        return;
    }
    const ChatCommand command = ChatCommand::parse(line);
    // Looked up at the moment of sending, so commands answered locally need no bridge. With no
    // bridge the text is lost, yet the input still ends.
    const auto bridge = [this]() -> VxGameBridge* {
        return root_child<VxGameBridge>(*this, "GameBridge");
    };
    // A bridge or world already borrowed throws; the error goes on to the
    // caller, but the input ends first, so the line is not left typed with
    // the focus held.
    try {
        std::visit(
            [&](const auto& c) {
                using C = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<C, ChatCommand::Global>) {
                    if (VxGameBridge* b = bridge()) engine::borrow_mut(*b)->send_chat_global(c.text);
                } else if constexpr (std::is_same_v<C, ChatCommand::Team>) {
                    if (VxGameBridge* b = bridge()) engine::borrow_mut(*b)->send_chat_team(c.text);
                } else if constexpr (std::is_same_v<C, ChatCommand::Squad>) {
                    if (VxGameBridge* b = bridge()) engine::borrow_mut(*b)->send_chat_squad(c.text);
                } else if constexpr (std::is_same_v<C, ChatCommand::Whisper>) {
                    std::int64_t id = -1;
                    if (const auto* world = root_child<VxWorld>(*this, "World")) {
                        id = engine::borrow(*world)->player_id_by_name(c.name);
                    }  // the world's borrow ends here, before the bridge's
                    // A negative id covers both a missing world and an unknown name. For "/w Ann
                    // hi" the world is asked for "Ann", and "hi" goes to the id it returns.
                    if (id >= 0) {
                        if (VxGameBridge* b = bridge()) engine::borrow_mut(*b)->send_chat_private(id, c.text);
                    } else {
                        add_message(kHost, fmt::format("No player named '{}' is online.", c.name), kRed,
                                    true);
                    }
                } else if constexpr (std::is_same_v<C, ChatCommand::Arena>) {
                    add_message(kHost, c.text, kMagenta, true);
                } else {
                    // UsageError is the one alternative left here. A new alternative with a text
                    // member would also compile into this branch and be shown as an error, so give
                    // it a branch of its own.
                    add_message(kHost, c.text, kRed, true);
                }
            },
            command.value);
    } catch (...) {
        end_input();
        throw;
    }
    end_input();
}

void VxChatLog::_bind_methods(engine::ClassBuilder<VxChatLog>& c) {
    c.doc("Chat log panel — input handling and message display.");
    c.method("get_unfocused_last_frame", &VxChatLog::get_unfocused_last_frame);
    c.method("set_unfocused_last_frame", &VxChatLog::set_unfocused_last_frame,
             {"unfocused_last_frame"});
    c.property("unfocused_last_frame", "get_unfocused_last_frame", "set_unfocused_last_frame");
    c.method("start_input", &VxChatLog::start_input);
    c.method("add_line", &VxChatLog::add_line, {"message", "color", "is_bold"})
        .doc("Adds a single-line message without a sender, rendered through the standard "
             "two-column chat table with \"HOST\" as the sender so that there is no visual break "
             "between rows.");
    c.method("add_message", &VxChatLog::add_message, {"sender", "message", "color", "is_bold"});
    c.method("is_chat_focused", &VxChatLog::is_chat_focused);
    c.method("clear_messages", &VxChatLog::clear_messages);
    c.method("_on_send_chat", &VxChatLog::_on_send_chat, {"text"});
    c.method("_on_cancelled", &VxChatLog::_on_cancelled, {"editing"});
    c.virtual_method("_ready", &VxChatLog::_ready);
}

}  // namespace vx
