#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/object/method_bind.hpp"
#include "engine/object/property_record.hpp"
#include "engine/object/signal_info.hpp"

namespace engine {

// Who registered a class: the engine itself (its own classes: Object, Node,
// ...) or the extension. Dynamic calls into instances of extension classes
// are borrow-tracked; engine methods are not.
enum class ClassApi { Engine, Extension };

// The processing callbacks a class's C++ code overrides, found when it is
// registered: a class overriding one is processed without registering it.
enum OverriddenCallback : std::uint8_t {
    OVERRIDES_PROCESS = 1,
    OVERRIDES_PHYSICS_PROCESS = 2,
    OVERRIDES_INPUT = 4,
    OVERRIDES_UNHANDLED_INPUT = 8,
};

// Everything ClassDB knows of one class: its name and base, how to create an
// instance, its documentation, and its methods, properties and signals in
// registration order (with indexes by name).
struct ClassInfo {
    StringName name;
    StringName base_name;
    const ClassInfo* base = nullptr;
    ClassApi api = ClassApi::Extension;
    // The library that registered it ("" for the engine and for classes
    // registered directly, e.g. by tests); used to unregister on unload.
    String library;
    bool is_refcounted = false;
    // Creates a new instance; empty for abstract classes. The Variant holds
    // the instance (and for reference-counted classes keeps it alive).
    Variant (*create)() = nullptr;
    String doc;
    // OverriddenCallback bits of this class itself (not of its bases).
    std::uint8_t overridden_callbacks = 0;

    std::vector<std::unique_ptr<MethodBind>> methods;
    std::unordered_map<StringName, MethodBind*> method_index;
    std::deque<PropertyRecord> properties;  // deques keep references stable
    std::unordered_map<StringName, std::size_t> property_index;
    std::deque<SignalInfo> signals;
    std::unordered_map<StringName, std::size_t> signal_index;
};

}  // namespace engine
