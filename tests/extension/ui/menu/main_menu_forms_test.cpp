// The main menu's forms: opening, validation, the message box and its
// dismissal with focus, cancel, the results the owner pushes, the Enter
// chain, the texts sent exactly as typed, and the sound of every action.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/label.hpp"
#include "tests/extension/ui/menu/main_menu_test_support.hpp"

namespace menutest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The intro is finished before each test, so the tests start from the menu's own buttons.
class MainMenuFormsTest : public MainMenuTest {
  protected:
    void SetUp() override {
        MainMenuTest::SetUp();
        finish_intro();
    }
    // The lookup result is used without a null check, so the name must belong to a Label in the
    // scene.
    std::string label_text(const std::string& unique) const {
        return menu->get_node_as<engine::Label>(unique)->get_text();
    }
    void expect_message(const std::string& title, const std::string& text) {
        EXPECT_TRUE(shown("%MessageBody"));
        EXPECT_EQ(label_text("%MessageTitle"), title);
        EXPECT_EQ(label_text("%MessageText"), text);
    }
    // Enter with the field focused and editing.
    void enter_in(const std::string& unique) {
        engine::LineEdit* f = field(unique);
        // Focus is grabbed only where it is missing, so a field that the menu has just focused is
        // used as the menu left it.
        if (!f->has_focus()) f->grab_focus();
        f->edit();
        input->enter();
    }
};

TEST_F(MainMenuFormsTest, EmptyPasswordShowsTheMessageAndOkBringsTheFormBackWithFocus) {
    click("%MembersButton");
    ASSERT_TRUE(shown("%LoginBody"));
    EXPECT_TRUE(menu->is_body_open());
    EXPECT_EQ(menu->get_open_body(), control("%LoginBody"));
    // Only the user name is filled in; the empty password is what makes the submit fail.
    type_into("%LoginUser", "pilot");
    click("%LoginOk");
    expect_message("Login Failed", "All fields are required");
    EXPECT_FALSE(shown("%LoginBody"));
    EXPECT_EQ(logins->count(), 0u);
    // The message leaves the form open underneath.
    EXPECT_TRUE(menu->is_body_open());

    click("%MessageOk");
    EXPECT_FALSE(shown("%MessageBody"));
    EXPECT_TRUE(shown("%LoginBody"));
    EXPECT_TRUE(field("%LoginUser")->has_focus());
    EXPECT_EQ(field("%LoginUser")->get_text(), "pilot");
    EXPECT_TRUE(menu->is_body_open());
    // A second OK with the box hidden does nothing.
    clear_plays();
    // Called by name, because a hidden button can't be clicked. The silence shows that the handler
    // returns before it plays the press sound.
    menu->call("_on_message_ok");
    EXPECT_THAT(plays(), IsEmpty());
}

TEST_F(MainMenuFormsTest, OpenFormBlocksTheMenuButtonsAndCancelFreesThem) {
    click("%MembersButton");
    clear_plays();
    // With the log-in form open, clicks on the other menu buttons must have no effect at all: no
    // signal, no second form and no sound.
    click("%GuestButton");
    click("%SignUpButton");
    EXPECT_EQ(guests->count(), 0u);
    EXPECT_FALSE(shown("%SignupBody"));
    EXPECT_THAT(plays(), IsEmpty());

    click("%LoginCancel");
    EXPECT_FALSE(shown("%LoginBody"));
    EXPECT_FALSE(menu->is_body_open());
    EXPECT_EQ(menu->get_open_body(), nullptr);
    EXPECT_EQ(menu->get_focus_field(), nullptr);
    // The same click now gets through, and a guest log-in opens no form.
    click("%GuestButton");
    EXPECT_EQ(guests->count(), 1u);
    EXPECT_FALSE(menu->is_body_open());
}

TEST_F(MainMenuFormsTest, MessageWithoutFormClosesToNothing) {
    // A message needs no form underneath. The menu then has nothing to return to, so OK must not
    // bring up either form.
    menu->call("show_message", engine::String("Server"), engine::String("Maintenance at noon"));
    expect_message("Server", "Maintenance at noon");
    EXPECT_FALSE(menu->is_body_open());
    click("%MessageOk");
    EXPECT_FALSE(shown("%MessageBody"));
    EXPECT_FALSE(shown("%LoginBody"));
    EXPECT_FALSE(shown("%SignupBody"));
    EXPECT_FALSE(menu->is_body_open());
}

TEST_F(MainMenuFormsTest, ResultsOfTheOwner) {
    // A successful sign-up keeps the sign-up form to come back to.
    click("%SignUpButton");
    type_into("%SignupUser", "newbie");
    // Drops the press and typing sounds so far, so the list below holds only what the result
    // itself plays: the message's press sound, then the success sound.
    clear_plays();
    menu->call("show_signup_result", true, engine::String("Account created"));
    expect_message("Signup Successful", "Account created");
    EXPECT_FALSE(shown("%SignupBody"));
    EXPECT_THAT(plays(), ElementsAre("SFX_Press", "SFX_Connected"));
    click("%MessageOk");
    EXPECT_TRUE(shown("%SignupBody"));
    EXPECT_EQ(field("%SignupUser")->get_text(), "newbie");
    EXPECT_TRUE(field("%SignupUser")->has_focus());

    menu->call("show_signup_result", false, engine::String("Name taken"));
    expect_message("Signup Failed", "Name taken");
    click("%MessageOk");
    // The form left open here is the sign-up form, yet a failed log-in still shows its own title
    // and text.
    menu->call("show_login_result", false, engine::String("Wrong password"));
    expect_message("Login Failed", "Wrong password");

    clear_plays();
    // Success arrives while a message is showing over an open form. It must close both, hide the
    // main body, show the zone selection and ignore the text passed with it.
    menu->call("show_login_result", true, engine::String("not shown"));
    for (const char* hidden : {"%LoginBody", "%SignupBody", "%MessageBody", "%Body"}) {
        EXPECT_FALSE(shown(hidden)) << hidden;
    }
    EXPECT_TRUE(shown("%ZoneSelectBody"));
    EXPECT_NE(label_text("%MessageText"), "not shown");
    EXPECT_THAT(plays(), ElementsAre("SFX_Connected"));
    EXPECT_FALSE(menu->is_body_open());
    EXPECT_EQ(menu->get_open_body(), nullptr);
}

// Every case must produce exactly one log-in signal with both texts unchanged. The form stays open
// after a valid submit, so the loop never has to reopen it.
TEST_F(MainMenuFormsTest, TextsAreSentExactlyAsTypedAndNeverPrinted) {
    const std::string long_name(300, 'x');
    struct Case {
        std::string user, password;
    };
    // A single space counts as filled in, so nothing may be trimmed, and the 300 characters show
    // that nothing is cut. The gap inside the third user name ends the hex escape, which would
    // otherwise take the "d" and "e" after it as further digits.
    const Case cases[] = {{" ", " "},
                          {"  pilot  ", "p@ss word"},
                          {"\xC3\x9Cnic\xC3\xB8" "de \xE5\x90\x8D", "\xF0\x9F\x9A\x80"},
                          {"[b]bold[/b]", "%s%n{}"},
                          {long_name, long_name}};
    click("%MembersButton");
    for (const Case& c : cases) {
        // A submit leaves the texts in the fields, so without clearing them the next case would be
        // typed on to the end of the last.
        field("%LoginUser")->set_text("");
        field("%LoginPassword")->set_text("");
        type_into("%LoginUser", c.user);
        type_into("%LoginPassword", c.password);
        click("%LoginOk");
    }
    ASSERT_EQ(logins->count(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_THAT(logins->calls[i],
                    ElementsAre(engine::Variant(cases[i].user), engine::Variant(cases[i].password)));
    }
    click("%LoginCancel");
    click("%SignUpButton");
    type_into("%SignupUser", " ");
    type_into("%SignupPassword", "\xE5\xAF\x86");
    // The email only has to be non-empty; its form isn't checked.
    type_into("%SignupEmail", "not an address");
    click("%SignupOk");
    ASSERT_EQ(signups->count(), 1u);
    EXPECT_THAT(signups->calls[0], ElementsAre(engine::Variant(" "), engine::Variant("\xE5\xAF\x86"),
                                               engine::Variant("not an address")));
    EXPECT_THAT(out->prints(), IsEmpty());
    EXPECT_THAT(out->errors(), IsEmpty());
    // Both password fields of the game's scene hide what is typed.
    EXPECT_TRUE(field("%LoginPassword")->is_secret());
    EXPECT_TRUE(field("%SignupPassword")->is_secret());
}

TEST_F(MainMenuFormsTest, SignupNeedsAllThreeFields) {
    click("%SignUpButton");
    struct Case {
        const char *user, *password, *email;
    };
    // Each case leaves a different field empty while the other two are filled, so a check that
    // skipped one of them would let a sign-up through.
    for (const Case& c : {Case{"", "pw", "a@b"}, Case{"u", "", "a@b"}, Case{"u", "pw", ""}}) {
        field("%SignupUser")->set_text(c.user);
        field("%SignupPassword")->set_text(c.password);
        field("%SignupEmail")->set_text(c.email);
        menu->call("_on_signup_ok");
        expect_message("Signup Failed", "All fields are required");
        // Closes the message so that the next case starts from the form again.
        menu->call("_on_message_ok");
    }
    EXPECT_EQ(signups->count(), 0u);
}

TEST_F(MainMenuFormsTest, EnterChainFollowsTheFocus) {
    click("%MembersButton");
    clear_plays();
    // Empty: nothing at all.
    enter_in("%LoginUser");
    // Enter in an empty field is ignored without the "All fields are required" message that the OK
    // button would bring up.
    EXPECT_TRUE(field("%LoginUser")->has_focus());
    EXPECT_FALSE(shown("%MessageBody"));
    EXPECT_THAT(plays(), IsEmpty());

    type_into("%LoginUser", "ace");
    // Enter in a filled field passes the focus on to the next one, and only the last field of a
    // form submits. Log-in has two steps, sign-up three.
    enter_in("%LoginUser");
    EXPECT_TRUE(field("%LoginPassword")->has_focus());
    EXPECT_EQ(logins->count(), 0u);
    enter_in("%LoginPassword");  // empty
    EXPECT_FALSE(shown("%MessageBody"));
    EXPECT_EQ(logins->count(), 0u);
    type_into("%LoginPassword", "pw");
    enter_in("%LoginPassword");
    ASSERT_EQ(logins->count(), 1u);
    EXPECT_THAT(logins->calls[0], ElementsAre(engine::Variant("ace"), engine::Variant("pw")));

    // The log-in form is still open after its submit and would block the sign-up button.
    click("%LoginCancel");
    click("%SignUpButton");
    type_into("%SignupUser", "u");
    enter_in("%SignupUser");
    EXPECT_TRUE(field("%SignupPassword")->has_focus());
    type_into("%SignupPassword", "p");
    enter_in("%SignupPassword");
    EXPECT_TRUE(field("%SignupEmail")->has_focus());
    type_into("%SignupEmail", "e@x");
    enter_in("%SignupEmail");
    ASSERT_EQ(signups->count(), 1u);
    EXPECT_THAT(signups->calls[0],
                ElementsAre(engine::Variant("u"), engine::Variant("p"), engine::Variant("e@x")));

    // The handler decides by focus, whatever field sent it.
    field("%SignupUser")->grab_focus();
    // The argument is not used: the focused user field still holds "u", so the focus moves on to
    // the password.
    menu->call("_on_field_submitted", engine::String("ignored"));
    EXPECT_TRUE(field("%SignupPassword")->has_focus());
}

TEST_F(MainMenuFormsTest, SoundOfEachAction) {
    struct Case {
        const char* what;
        std::function<void()> action;
        std::vector<std::string> sounds;
    };
    // The cases share one menu and run in order, each starting from the state the last one left:
    // the invalid submit fails because only the user name has been typed, and its message is the
    // one that "message OK" closes. Moving or removing a case changes the ones after it. The valid
    // submit clears the sounds within its own action, to leave out the key sound of typing the
    // password.
    const std::vector<Case> cases = {
        {"open the log-in form", [&] { click("%MembersButton"); }, {"SFX_Press"}},
        {"type three characters", [&] { type_into("%LoginUser", "abc"); },
         {"SFX_Key", "SFX_Key", "SFX_Key"}},
        {"invalid submit", [&] { click("%LoginOk"); }, {"SFX_Press"}},
        {"message OK", [&] { click("%MessageOk"); }, {"SFX_Press"}},
        {"valid submit", [&] { type_into("%LoginPassword", "p"); clear_plays(); click("%LoginOk"); },
         {"SFX_Press"}},
        {"cancel", [&] { click("%LoginCancel"); }, {"SFX_Press"}},
        {"guest", [&] { click("%GuestButton"); }, {"SFX_Press"}},
        {"message", [&] { menu->call("show_message", engine::String("a"), engine::String("b")); },
         {"SFX_Press"}},
        {"log-in success", [&] { menu->call("show_login_result", true, engine::String()); },
         {"SFX_Connected"}},
        {"zone join", [&] { menu->call("_on_zone_row_join", std::int64_t{4}); }, {"SFX_Press"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_plays();
        c.action();
        EXPECT_EQ(plays(), c.sounds);
        // Each sound must have started from its beginning.
        for (double at : play_positions()) EXPECT_EQ(at, 0.0);
    }
    // The row's zone number is passed on unchanged, in a single join signal.
    EXPECT_THAT(joins->calls, ElementsAre(ElementsAre(engine::Variant(std::int64_t{4}))));
}

TEST_F(MainMenuFormsTest, WrongCallsByNameChangeNothing) {
    out->clear();
    // Each of the four calls is wrong in its own way: a number for the title, text for a flag, an
    // argument left out, and text for an array. Each must log one error and never reach the
    // method, so "yes" is not taken for a successful log-in and the main body stays visible.
    menu->call("show_message", std::int64_t{5}, engine::String("x"));
    menu->call("show_login_result", engine::String("yes"), engine::String("x"));
    menu->call("show_signup_result", true);
    menu->call("set_zones", engine::String("zones"));
    EXPECT_EQ(out->errors().size(), 4u);
    EXPECT_FALSE(shown("%MessageBody"));
    EXPECT_TRUE(shown("%Body"));
}

}  // namespace
}  // namespace menutest
