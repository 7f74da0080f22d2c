/*
 * Runs the chat log in a scene tree with a world and a bridge and, on its own, the trimming of
 * white space. Lines go in through the log's methods or as typed input, and show up in two places:
 * chat messages put on the wire, read back by sent_chat(), and BBCode rows in the content label,
 * read back by rows(). The field's text and the unfocused_last_frame flag tell whether the input
 * was ended. The log needs its children in place before it joins the tree, and rows() needs the
 * table opener to be there.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/protocol/chat_channel.hpp"
#include "core/protocol/client_msg.hpp"
#include "engine/gui/line_edit.hpp"
#include "engine/gui/rich_text_label.hpp"
#include "engine/object/borrow_guard.hpp"
#include "engine/resource/packed_scene.hpp"
#include "engine/resource/resource_loader.hpp"
#include "engine/variant/callable.hpp"
#include "extension/ui/chat_command.hpp"
#include "extension/ui/chat_log.hpp"
#include "tests/extension/ui/hud/world_nodes.hpp"

namespace vxtest {
namespace {

using ::testing::IsEmpty;
using engine::Color;
using vx::ChatChannel;
using vx::VxChatLog;

constexpr std::int64_t kBob = 100002;

// One chat message as the bridge put it on the wire: its channel's label,
// the whisper's target and the text.
struct SentChat {
    std::string channel;
    // Stays 0 for every channel but the private one, so a public message with a target would not
    // compare equal.
    std::uint64_t target = 0;
    std::string text;
    bool operator==(const SentChat&) const = default;
};

// Lets a failed comparison print the channel, target and text in place of raw bytes.
std::ostream& operator<<(std::ostream& os, const SentChat& c) {
    return os << c.channel << "(" << c.target << ") \"" << c.text << "\"";
}

class ChatLogTest : public WorldHudTest {
  protected:
    void SetUp() override {
        WorldHudTest::SetUp();
        world->upsert_player_entry(kBob, "Bob", 1, 0, 0, "");
        // Both children are built before add_child, because the tests expect the table opener in
        // the content as soon as the log is in the tree. Clearing the output last keeps messages
        // from this setup out of each test's own checks.
        log = engine::make_object<VxChatLog>();
        log->set_name("ChatLog");
        content = unique_child<engine::RichTextLabel>(log, "Content");
        content->set_use_bbcode(true);
        field = unique_child<engine::LineEdit>(log, "Input");
        root()->add_child(log);
        out->clear();
    }
    // Turns the sent messages into comparable values. SubmittedLines calls this once per case and
    // expects that case's message alone, so each call has to return just what was sent since the
    // one before.
    std::vector<SentChat> sent_chat() {
        std::vector<SentChat> chats;
        for (const vx::ClientMsg& msg : sent()) {
            const auto* chat = std::get_if<vx::ClientMsg::Chat>(&msg.value);
            if (!chat) {
                // A message of another kind fails the test but is skipped, so the chat lines after
                // it are still collected.
                ADD_FAILURE() << "not a chat message";
                continue;
            }
            SentChat c{std::string(chat->channel.label()), 0, chat->message};
            if (const auto* p = std::get_if<ChatChannel::Private>(&chat->channel.value)) {
                c.target = p->player_id;
            }
            chats.push_back(c);
        }
        return chats;
    }
    // The rows appended after the table opener.
    std::string rows() const {
        // Cuts by the opener's length without comparing its text. The source must be at least that
        // long, or substr throws; a table with no rows gives an empty string.
        const std::string& source = content->bbcode_source();
        return source.substr(std::string(VxChatLog::kTableOpener).size());
    }

    // Plain pointers that own nothing: the log belongs to the tree from SetUp on, and the other
    // two are its children.
    VxChatLog* log = nullptr;
    engine::RichTextLabel* content = nullptr;
    engine::LineEdit* field = nullptr;
};

TEST_F(ChatLogTest, RowsAreByteExact) {
    EXPECT_EQ(content->bbcode_source(), "[table=2]\n");
    // Color parts are scaled by 255 and cut, not rounded: 0.5 gives 127.5, then 127, which is 7F.
    // An opening bracket in the text becomes [lb], while a closing one stays as it is.
    log->call("add_message", "Ann", "hi [x]", Color(1, 0.5f, 0, 1), true);
    EXPECT_EQ(rows(),
              "[cell][color=#FF7F00][b]Ann:[/b][/color][/cell][cell][color=#FF7F00][b]hi "
              "[lb]x][/b][/color][/cell]\n");

    // Parts outside 0 to 1 are clamped, so 2 gives FF and -1 gives 00, and 0.999 gives 254.7, cut
    // to FE. Alpha leaves no trace in the row. The sender is escaped just like the message, and an
    // empty message still makes both cells.
    const struct {
        const char* sender;
        const char* message;
        Color color;
        bool bold;
        const char* row;
    } cases[] = {
        {"Ann", "hi", {1, 1, 1, 0}, false,
         "[cell][color=#FFFFFF]Ann:[/color][/cell][cell][color=#FFFFFF]hi[/color][/cell]\n"},
        {"Zed", "a[b]c[d", {2, -1, 0.5f, 1}, false,
         "[cell][color=#FF007F]Zed:[/color][/cell][cell][color=#FF007F]a[lb]b]c[lb]d[/color][/cell]\n"},
        {"[/table]", "x", {0, 0, 0.999f, 1}, false,
         "[cell][color=#0000FE][lb]/table]:[/color][/cell][cell][color=#0000FE]x[/color][/cell]\n"},
        {"[color=red]SYSTEM[/color]", "", {0.2f, 0.4f, 0.6f, 1}, true,
         "[cell][color=#336699][b][lb]color=red]SYSTEM[lb]/color]:[/b][/color][/cell][cell][color="
         "#336699][b][/b][/color][/cell]\n"},
    };
    for (const auto& c : cases) {
        log->call("clear_messages");
        log->call("add_message", c.sender, c.message, c.color, c.bold);
        EXPECT_EQ(rows(), c.row) << c.sender;
    }

    log->call("clear_messages");
    // add_line must give the same bytes as add_message with the sender HOST.
    log->call("add_line", "Docked", Color(0, 1, 0, 1), false);
    const std::string line = rows();
    log->call("clear_messages");
    log->call("add_message", "HOST", "Docked", Color(0, 1, 0, 1), false);
    EXPECT_EQ(rows(), line);
    // The forged sender stays text: no table cell was closed by it.
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(ChatLogTest, RowsAccumulateUntilCleared) {
    for (int i = 0; i < 200; ++i) log->call("add_line", std::to_string(i), Color(1, 1, 1, 1), false);
    // A row here takes 79 to 81 bytes, so 200 of them come to about 16000. The limit of 12000 is
    // out of reach unless well over a hundred rows are kept.
    EXPECT_GT(content->bbcode_source().size(), 200u * 60u);
    log->call("clear_messages");
    EXPECT_EQ(content->bbcode_source(), "[table=2]\n");
}

TEST_F(ChatLogTest, SubmittedLines) {
    // Starts of the rows the log writes for itself under the name HOST: bold red for a refused
    // whisper, bold magenta for an arena line.
    const std::string red = "[cell][color=#FF0000][b]HOST:[/b][/color][/cell][cell][color=#FF0000][b]";
    const std::string magenta =
        "[cell][color=#FF00FF][b]HOST:[/b][/color][/cell][cell][color=#FF00FF][b]";
    const std::string end = "[/b][/color][/cell]\n";
    // A command counts only when white space and some text follow it, whatever its case; otherwise
    // the whole line goes to Global, as "/team" and "/squadhello" do. White space is trimmed at
    // the ends and kept inside the text. A whisper's name ends at the first space after "/w ", so
    // the second space in "/w  Bob hi" leaves an empty name and the lookup fails.
    const struct {
        const char* line;
        // No value means that nothing may reach the wire. Where a message is sent the row is
        // empty, because the log does not echo it.
        std::optional<SentChat> sent;
        std::string row;
    } cases[] = {
        {"/team attack now", SentChat{"Team", 0, "attack now"}, ""},
        {"/TeAm  attack", SentChat{"Team", 0, "attack"}, ""},
        {"/team", SentChat{"Global", 0, "/team"}, ""},
        {"/squad hello", SentChat{"Squad", 0, "hello"}, ""},
        {"/squadhello", SentChat{"Global", 0, "/squadhello"}, ""},
        {"/w Bob", std::nullopt, red + "Usage: /w <player_name> <message>" + end},
        {"/w", SentChat{"Global", 0, "/w"}, ""},
        {"/w Bob see you  there ", SentChat{"Private", kBob, "see you  there"}, ""},
        {"/w Ghost hi", std::nullopt, red + "No player named 'Ghost' is online." + end},
        {"/w bOB hi", SentChat{"Private", kBob, "hi"}, ""},
        {"/w  Bob hi", std::nullopt, red + "No player named '' is online." + end},
        {"/w [b]Eve hi", std::nullopt, red + "No player named '[lb]b]Eve' is online." + end},
        {"/*arena Event tonight", std::nullopt, magenta + "Event tonight" + end},
        {"/*ARENA   loud  ", std::nullopt, magenta + "loud" + end},
        {"/help", SentChat{"Global", 0, "/help"}, ""},
        {"  hello there \t", SentChat{"Global", 0, "hello there"}, ""},
        {"\u3000/team hi\u00a0\u2029", SentChat{"Team", 0, "hi"}, ""},
        {"/téam x", SentChat{"Global", 0, "/téam x"}, ""},
        {"/Squad \u2003x\u2003", SentChat{"Squad", 0, "x"}, ""},
        {" \t\u00a0 ", std::nullopt, ""},
        {"", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        log->call("clear_messages");
        // The flag and the text start out opposite to what is checked below, so a call that leaves
        // them alone fails. The line comes from the argument; "typed" must be discarded and never
        // sent.
        log->set_unfocused_last_frame(false);
        field->set_text("typed");
        log->call("_on_send_chat", c.line);
        const std::vector<SentChat> chats = sent_chat();
        if (c.sent) {
            EXPECT_THAT(chats, ::testing::ElementsAre(*c.sent));
        } else {
            EXPECT_THAT(chats, IsEmpty());
        }
        EXPECT_EQ(rows(), c.row);
        // Holds for blank and refused lines as well as for sent ones.
        EXPECT_EQ(field->get_text(), "");
        EXPECT_TRUE(log->get_unfocused_last_frame());
    }
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(ChatLogTest, WithoutBridgeOrWorldNothingIsSent) {
    // The log finds the bridge by its node name, so renaming the node is enough to hide it. Bob is
    // still found in the world, so the whisper prints no error and is dropped like the team line.
    bridge->set_name("Elsewhere");
    log->call("_on_send_chat", "/team hi");
    log->call("_on_send_chat", "/w Bob hi");
    EXPECT_EQ(rows(), "");
    EXPECT_TRUE(log->get_unfocused_last_frame());
    bridge->set_name("GameBridge");
    // With the world hidden the name cannot be looked up, and Bob is reported in the same words as
    // an unknown player.
    world->set_name("Elsewhere2");
    log->call("_on_send_chat", "/w Bob hi");
    EXPECT_THAT(rows(), ::testing::HasSubstr("No player named 'Bob' is online."));
    bridge->clear_sender();  // no zone connection: dropped silently
    log->call("_on_send_chat", "hello");
    // The first read of the sent messages in this test, so it covers all four lines above.
    EXPECT_THAT(sent_chat(), IsEmpty());
    EXPECT_THAT(out->errors(), IsEmpty());
}

// A send that fails because the bridge or the world is busy with a call in
// progress still ends the input: the line is gone and the focus let go.
TEST_F(ChatLogTest, ABusyBridgeOrWorldStillEndsTheInput) {
    struct Case {
        const char* line;
        bool borrow_world;
    };
    for (const Case c : {Case{"/team hi", false}, Case{"hello", false}, Case{"/w Bob hi", true}}) {
        SCOPED_TRACE(c.line);
        out->clear();
        log->call("start_input");
        field->set_text(c.line);
        log->set_unfocused_last_frame(false);
        {
            // The guards are optional so that one of them can be taken by case and held to the end
            // of the block. "/w Bob hi" needs the world to look up the name, so there the world is
            // the busy one. The borrow is over before the checks call the log again.
            std::optional<engine::Borrowed<vx::VxGameBridge>> busy_bridge;
            std::optional<engine::Borrowed<vx::VxWorld>> busy_world;
            if (c.borrow_world) {
                busy_world.emplace(*world, engine::BorrowGuard::Mode::Exclusive);
            } else {
                busy_bridge.emplace(*bridge, engine::BorrowGuard::Mode::Exclusive);
            }
            log->call("_on_send_chat", c.line);
        }
        EXPECT_THAT(out->errors(), ::testing::Contains(::testing::HasSubstr("already borrowed")));
        EXPECT_EQ(field->get_text(), "");
        EXPECT_FALSE(log->call("is_chat_focused").to<bool>());
        EXPECT_TRUE(log->get_unfocused_last_frame());
        EXPECT_THAT(sent_chat(), IsEmpty());
    }
}

TEST_F(ChatLogTest, TypingThroughTheInput) {
    EXPECT_FALSE(log->call("is_chat_focused").to<bool>());
    int toggles = 0;
    // Counts the toggles that get past the log's signal blocking; a count above 0 would mean that
    // listeners see the panel's own opening and closing.
    field->connect("editing_toggled",
                   engine::Callable::from_function("count", [&](std::span<const engine::Variant>) {
                       ++toggles;
                       return engine::Variant();
                   }));
    log->call("start_input");
    EXPECT_TRUE(log->call("is_chat_focused").to<bool>());
    EXPECT_TRUE(field->is_editing());
    EXPECT_EQ(field->get_focus_mode(), engine::Control::FOCUS_ALL);
    EXPECT_EQ(toggles, 0);  // blocked while the panel opened it
    EXPECT_FALSE(log->get_unfocused_last_frame());

    // No method of the log is called to send this line: it has to arrive from the focused field
    // when enter is pressed.
    input->type_text("/team go");
    input->enter();
    EXPECT_THAT(sent_chat(), ::testing::ElementsAre(SentChat{"Team", 0, "go"}));
    EXPECT_EQ(field->get_text(), "");
    EXPECT_FALSE(log->call("is_chat_focused").to<bool>());
    EXPECT_TRUE(log->get_unfocused_last_frame());
    EXPECT_EQ(toggles, 0);  // the end of input is blocked too
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(ChatLogTest, CancellingAndTheFlag) {
    log->call("start_input");
    field->set_text("half");
    // An argument of true leaves the text and the flag alone; false clears the text and sets the
    // flag.
    log->call("_on_cancelled", true);
    EXPECT_EQ(field->get_text(), "half");
    EXPECT_FALSE(log->get_unfocused_last_frame());
    log->call("_on_cancelled", false);
    EXPECT_EQ(field->get_text(), "");
    EXPECT_TRUE(log->get("unfocused_last_frame").to<bool>());
    log->set("unfocused_last_frame", false);
    EXPECT_FALSE(log->get_unfocused_last_frame());

    // Focus lost on its own ends the input through the signal.
    log->call("start_input");
    field->release_focus();
    EXPECT_TRUE(log->get_unfocused_last_frame());
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(ChatLogTest, MissingChildrenAreSkippedSilently) {
    auto* bare = add<VxChatLog>("Bare");
    bare->call("add_line", "x", Color(1, 1, 1, 1), false);
    bare->call("start_input");
    bare->call("_on_send_chat", "/w Ghost hi");
    bare->call("_on_cancelled", false);
    // Still false after a submit and a cancel: without an input field there is no input to end, so
    // the flag is not set.
    EXPECT_FALSE(bare->get_unfocused_last_frame());
    EXPECT_FALSE(bare->call("is_chat_focused").to<bool>());
    EXPECT_THAT(out->errors(), IsEmpty());

    // Has its content label but never joins the tree, so neither call may write anything, not even
    // the table opener. No parent will free it, hence the free() at the end.
    auto* outside = engine::make_object<VxChatLog>();
    auto* text = unique_child<engine::RichTextLabel>(outside, "Content");
    outside->call("add_line", "x", Color(1, 1, 1, 1), false);
    outside->call("clear_messages");
    EXPECT_EQ(text->bbcode_source(), "");
    outside->free();
}

TEST_F(ChatLogTest, TheGameScene) {
    auto scene = engine::ResourceLoader::load("res://scenes/ui/controls/chat_log.tscn")
                     .cast<engine::PackedScene>();
    ASSERT_TRUE(scene);
    // The cast gives null if the scene's root is of another class, which the next line turns into
    // a clear failure.
    auto* panel = engine::cast_to<VxChatLog>(scene->instantiate());
    ASSERT_NE(panel, nullptr);
    root()->add_child(panel);
    auto* scene_content = panel->get_node_as<engine::RichTextLabel>("%Content");
    auto* scene_input = panel->get_node_as<engine::LineEdit>("%Input");
    ASSERT_NE(scene_content, nullptr);
    ASSERT_NE(scene_input, nullptr);
    EXPECT_TRUE(scene_content->is_using_bbcode());
    EXPECT_EQ(scene_content->bbcode_source(), "[table=2]\n");
    panel->call("start_input");
    EXPECT_TRUE(panel->is_chat_focused());
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST(ChatCommandTest, TrimsEveryUnicodeWhiteSpace) {
    // The run from U+2000 to U+200A is sampled at both ends and in the middle.
    const char* spaces[] = {"\t", "\n", "\v", "\f", "\r", " ", "\u0085", "\u00a0", "\u1680",
                            "\u2000", "\u2005", "\u200a", "\u2028", "\u2029", "\u202f", "\u205f",
                            "\u3000"};
    for (const char* s : spaces) {
        EXPECT_EQ(vx::trim_white_space(std::string(s) + "x" + s), "x") << s;
    }
    // Neither zero-width space nor stray bytes are white space.
    EXPECT_EQ(vx::trim_white_space("\u200bx\xe2\x80"), "\u200bx\xe2\x80");
    // In UTF-8 the no-break space is the two bytes C2 A0, so a lone A0 must not be taken for it.
    EXPECT_EQ(vx::trim_white_space("\xa0x"), "\xa0x");
}

}  // namespace
}  // namespace vxtest
