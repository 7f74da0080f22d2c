/*
 * Turns engine callbacks into text that tests can compare. Each probe callback appends an entry to
 * one shared log and then runs its hook, if one is set; logged() filters that log by prefix. The
 * fixture clears the log and resets the engine's singletons before it builds a tree, because both
 * outlive a single test. Tests that compare order therefore clear the log again after their own
 * set-up.
 */
#include "tests/engine/scene/scene_test_support.hpp"

#include "engine/object/object_db.hpp"

namespace enginetest {

// The log is created on first use and lives as long as the process, so one test's entries stay
// until somebody clears them.
std::vector<std::string>& callback_log() {
    static std::vector<std::string> log;
    return log;
}

std::vector<std::string> logged(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& entry : callback_log()) {
        // With the prefix "ready:", the entry "ready:A" gives "A" and "enter:A" is left out. The
        // colon belongs in the prefix, or it would stay in the result.
        if (entry.starts_with(prefix)) out.push_back(entry.substr(prefix.size()));
    }
    return out;
}

namespace {
void log(const std::string& what, const engine::Node& node) {
    // The name is read at the moment of the call, so a node renamed later keeps its old name in
    // earlier entries.
    callback_log().push_back(what + ":" + node.get_name().str());
}
}  // namespace

TreeProbe::~TreeProbe() = default;

void TreeProbe::_enter_tree() {
    log("enter", *this);
}
void TreeProbe::_exit_tree() {
    // The entry is written before the hook runs, so whatever the hook logs or sets off comes after
    // it.
    log("exit", *this);
    if (hooks.exit) hooks.exit(*this);
}
void TreeProbe::_ready() {
    log("ready", *this);
    if (hooks.ready) hooks.ready(*this);
}
void TreeProbe::_process(double delta) {
    log("process", *this);
    if (hooks.process) hooks.process(*this, delta);
}
void TreeProbe::_physics_process(double delta) {
    log("physics", *this);
    if (hooks.physics) hooks.physics(*this, delta);
}
void TreeProbe::_input(const engine::Ref<engine::InputEvent>& event) {
    log("input", *this);
    if (hooks.input) hooks.input(*this, event);
}
void TreeProbe::_unhandled_input(const engine::Ref<engine::InputEvent>& event) {
    log("unhandled", *this);
    if (hooks.unhandled_input) hooks.unhandled_input(*this, event);
}

// Registers all seven callbacks by name, in contrast to QuietProbe, which leaves one out on
// purpose.
void TreeProbe::_bind_methods(engine::ClassBuilder<TreeProbe>& c) {
    c.virtual_method("_enter_tree", &TreeProbe::_enter_tree);
    c.virtual_method("_exit_tree", &TreeProbe::_exit_tree);
    c.virtual_method("_ready", &TreeProbe::_ready);
    c.virtual_method("_process", &TreeProbe::_process, {"delta"});
    c.virtual_method("_physics_process", &TreeProbe::_physics_process, {"delta"});
    c.virtual_method("_input", &TreeProbe::_input, {"event"});
    c.virtual_method("_unhandled_input", &TreeProbe::_unhandled_input, {"event"});
}

void QuietProbe::_ready() {
    log("ready", *this);
}
void QuietProbe::_process(double) {
    log("process", *this);
}
void QuietProbe::_bind_methods(engine::ClassBuilder<QuietProbe>& c) {
    // _process is left out here, so the engine can learn of it only from the C++ override.
    c.virtual_method("_ready", &QuietProbe::_ready);
}

void DrawProbe::_draw() {
    log("draw", *this);
}
void DrawProbe::_process(double) {
    // Writes no "process" entry, so a drawn node adds only its "draw" lines to a full-log
    // comparison.
    if (on_process) on_process(*this);
}
void DrawProbe::_bind_methods(engine::ClassBuilder<DrawProbe>& c) {
    c.virtual_method("_draw", &DrawProbe::_draw);
    c.virtual_method("_process", &DrawProbe::_process, {"delta"});
}

void GuiProbe::_gui_input(const engine::Ref<engine::InputEvent>&) {
    log("gui", *this);
    // Accepting happens inside the callback, while the event is still being delivered to this
    // control.
    if (accept) accept_event();
}
void GuiProbe::_bind_methods(engine::ClassBuilder<GuiProbe>& c) {
    c.virtual_method("_gui_input", &GuiProbe::_gui_input, {"event"});
}

void register_probe_classes() {
    // Both fixtures call this before each test; the static lets the registration itself happen
    // just once.
    static const bool done = [] {
        engine::ClassDB::register_class<TreeProbe>();
        engine::ClassDB::register_class<QuietProbe>();
        engine::ClassDB::register_class<DrawProbe>();
        engine::ClassDB::register_class<GuiProbe>();
        return true;
    }();
    static_cast<void>(done);
}

void SceneTest::SetUp() {
    register_probe_classes();
    callback_log().clear();
    engine::Time::get_singleton()->use_manual_clock(0);
    // Frame counters, tick rate, input and queued calls live in singletons. They are reset before
    // the tree exists, so that its first frame starts from known values.
    engine::Engine::get_singleton()->reset_frame_state();
    engine::Engine::get_singleton()->set_physics_ticks_per_second(60);
    engine::Input::get_singleton()->reset();
    engine::InputMap::get_singleton()->clear();
    engine::MessageQueue::get_singleton()->clear();
    tree = std::make_unique<engine::SceneTree>();
    tree->initialize();
}

void SceneTest::TearDown() {
    // The tree goes first, while the singletons its nodes may use are still in place. The flush
    // then deals with calls that were still queued, and the clear empties the queue for the next
    // test.
    tree.reset();
    engine::MessageQueue::get_singleton()->flush();
    engine::MessageQueue::get_singleton()->clear();
    engine::Input::get_singleton()->reset();
    engine::InputMap::get_singleton()->clear();
    engine::Time::get_singleton()->use_system_clock();
}

}  // namespace enginetest
