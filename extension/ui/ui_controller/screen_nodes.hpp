#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/handle.hpp"
#include "engine/gui/button.hpp"
#include "engine/gui/label.hpp"
#include "engine/object/object.hpp"
#include "engine/scene/control.hpp"
#include "engine/scene/node.hpp"
#include "engine/variant/vector2.hpp"

namespace vx {

// The small node chores every docked screen repeats: creating a named
// control, and letting go of a node the screen built. The screens keep
// weak handles only; a node freed under them simply reads as absent.

template <class T>
T* make_named(std::string_view name) {
    T* node = engine::make_object<T>();
    node->set_name(engine::StringName(std::string(name)));
    return node;
}

// Empties `handle` and queues its node for freeing when it still exists.
// The node stays a child of its parent until the frame's frees run.
template <class T>
void release_node(std::optional<engine::Handle<T>>& handle) {
    if (!handle) return;
    const engine::Handle<T> taken = *handle;
    handle.reset();
    if (T* node = taken.get()) node->queue_free();
}

// The live node of `handle`, or nullptr when it is empty or freed.
template <class T>
T* live(const std::optional<engine::Handle<T>>& handle) {
    return handle ? handle->get() : nullptr;
}

// The tab-separated fields of one dump line, empty fields included.
inline std::vector<std::string_view> split_tabs(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return fields;
}

// A label with `text` appended to `parent`, at least `min_width` wide.
inline engine::Label* add_label(engine::Node& parent, const std::string& text, float min_width = 0.0f) {
    auto* label = engine::make_object<engine::Label>();
    label->set_text(text);
    if (min_width > 0.0f) label->set_custom_minimum_size({min_width, 0.0f});
    parent.add_child(label);
    return label;
}

// A toggle button with `text` appended to `parent`.
inline engine::Button* add_toggle(engine::Node& parent, const std::string& text) {
    auto* button = engine::make_object<engine::Button>();
    button->set_text(text);
    button->set_toggle_mode(true);
    parent.add_child(button);
    return button;
}

// A toggle button with `text`, named `name`, not yet in the tree. Screens
// poll such buttons: a click leaves one pressed until the next update.
inline engine::Button* make_named_button(const std::string& text, std::string_view name) {
    auto* button = make_named<engine::Button>(name);
    button->set_text(text);
    button->set_toggle_mode(true);
    return button;
}

// True when the polled button of `handle` is pressed; it is released first,
// so each click acts once. An empty or freed handle reads as not clicked.
inline bool take_click(const engine::Handle<engine::Button>& handle) {
    engine::Button* button = handle.get();
    if (!button || !button->is_pressed()) return false;
    button->set_pressed(false);
    return true;
}

inline bool take_click(const std::optional<engine::Handle<engine::Button>>& handle) {
    return handle && take_click(*handle);
}

}  // namespace vx
