/*
 * Implements by-name access to an object's metadata, properties, methods and signals, plus the
 * ways it gets freed. Property reads and writes look up a record in ClassDB and run its getter or
 * setter through callp, so they share one path with ordinary dynamic calls; names without a record
 * go to the virtual _get and _set hooks. Metadata and signal slots sit in small per-object vectors
 * that are searched linearly. Emission works from a copy of the connections, because a handler may
 * change the list or destroy the emitter. Freeing goes through ObjectDB, which must own the
 * object, and is put off while a call into it is running.
 */
#include "engine/object/object.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "engine/object/class_db.hpp"
#include "engine/object/deferred_calls.hpp"
#include "engine/object/ref_counted.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/variant/variant_named.hpp"

namespace engine {

const StringName& Object::get_class_static() {
    static const StringName name("Object");
    return name;
}

// The id exists before any derived constructor body runs, so those bodies can already use it.
Object::Object() : id_(ObjectDB::add(this)) {}

// The base destructor runs after the derived ones and withdraws the id however the object was
// owned, including on the stack or in a unique_ptr.
Object::~Object() { ObjectDB::remove(id_); }

// The object's own name is compared first, so a class matches itself even when ClassDB knows
// nothing about it; only ancestors need the lookup.
bool Object::is_class(const StringName& class_name) const {
    StringName own = get_class();
    if (own == class_name) return true;
    return ClassDB::is_parent_class(own, class_name);
}

// The answer is cached on first success. While the class is not yet registered it returns false
// but leaves the state at -1, so a later call asks ClassDB again instead of keeping a premature
// "no".
bool Object::is_extension_instance() const {
    if (extension_state_ < 0) {
        const ClassInfo* info = ClassDB::get_class_info(get_class());
        if (!info) return false;
        extension_state_ = info->api == ClassApi::Extension ? 1 : 0;
    }
    return extension_state_ == 1;
}

// ---- metadata -----------------------------------------------------------

bool Object::has_meta(const StringName& name) const {
    return std::any_of(metadata_.begin(), metadata_.end(),
                       [&](const auto& entry) { return entry.first == name; });
}

// Since nil removes the entry, a stored value is never nil and has_meta turns false after setting
// nil. Replacing a value keeps the entry's position in the list.
void Object::set_meta(const StringName& name, const Variant& value) {
    if (value.is_nil()) {
        remove_meta(name);
        return;
    }
    for (auto& entry : metadata_) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    metadata_.emplace_back(name, value);
}

Variant Object::get_meta(const StringName& name) const {
    for (const auto& entry : metadata_) {
        if (entry.first == name) return entry.second;
    }
    push_error(fmt::format("{}::get_meta: the object has no metadata '{}' and no default was given",
                           get_class().str(), name.str()));
    return {};
}

// Unlike the overload without a fallback, a missing name is an ordinary outcome here and reports
// nothing.
Variant Object::get_meta(const StringName& name, const Variant& fallback) const {
    for (const auto& entry : metadata_) {
        if (entry.first == name) return entry.second;
    }
    return fallback;
}

// Removing a name that is not there does nothing; the remaining entries keep their order.
void Object::remove_meta(const StringName& name) {
    std::erase_if(metadata_, [&](const auto& entry) { return entry.first == name; });
}

// Names come out in the order they were first set. The list is a copy, so callers may change
// metadata while walking it.
std::vector<StringName> Object::get_meta_list() const {
    std::vector<StringName> names;
    names.reserve(metadata_.size());
    for (const auto& entry : metadata_) names.push_back(entry.first);
    return names;
}

// ---- properties and methods -----------------------------------------------

Variant Object::get(const StringName& property) const {
    const PropertyRecord* record = ClassDB::get_property(get_class(), property);
    if (!record) {
        // The hook's result can be ignored: if it does not know the name and leaves the value
        // alone, the caller gets nil, the same as for an unknown property.
        Variant value;
        _get(property, value);
        return value;
    }
    if (record->getter.empty()) {
        push_error(fmt::format("{}::get: the property '{}' cannot be read", get_class().str(),
                               property.str()));
        return {};
    }
    CallError error;
    // Getters are looked up and borrowed like any call; the const_cast only
    // lets the shared call path take the object.
    return const_cast<Object*>(this)->callp(record->getter, {}, error);
}

bool Object::set(const StringName& property, const Variant& value) {
    const PropertyRecord* record = ClassDB::get_property(get_class(), property);
    if (!record) {
        // An empty optional means the class does not claim this name, while a contained false
        // means it claimed the name and refused the value. Both end as false for the caller.
        if (std::optional<bool> taken = _set(property, value)) return *taken;
        return false;
    }
    if (record->setter.empty()) {
        push_error(fmt::format("{}::set: the property '{}' is read-only", get_class().str(),
                               property.str()));
        return false;
    }
    // A setter call that fails, for instance because no method has the registered setter's name,
    // shows up in the error and becomes the false result.
    CallError error;
    callp(record->setter, std::span<const Variant>(&value, 1), error);
    return error.ok();
}

namespace {

// "position:x" and ":position:x" both name the property "position" and its
// part "x"; node names before the ":" form the property's name.
std::vector<StringName> property_chain(const NodePath& path) {
    // Names are joined with "/" into one first element and the subnames follow: names "a", "b"
    // with subname "c" give {"a/b", "c"}. Without names, the first subname takes the property's
    // place. An empty path gives an empty chain, which both callers check for before using
    // chain[0].
    std::vector<StringName> chain;
    if (!path.names().empty()) {
        std::string joined;
        for (const StringName& name : path.names()) {
            if (!joined.empty()) joined += '/';
            joined += name.str();
        }
        chain.emplace_back(joined);
    }
    chain.insert(chain.end(), path.subnames().begin(), path.subnames().end());
    return chain;
}

}  // namespace

Variant Object::get_indexed(const NodePath& path) const {
    bool valid = false;
    return get_indexed(path, valid);
}

Variant Object::get_indexed(const NodePath& path, bool& valid) const {
    valid = false;
    const std::vector<StringName> chain = property_chain(path);
    if (chain.empty()) return {};
    const PropertyRecord* record = ClassDB::get_property(get_class(), chain[0]);
    // Checking the record and getter here keeps probing quiet, because get() would report a
    // property that has no getter.
    if (!record || record->getter.empty()) return {};
    Variant value = get(chain[0]);
    // A path of one element never enters the loop, so success has to be recorded before it.
    valid = true;
    for (std::size_t i = 1; i < chain.size(); ++i) {
        value = variant_get_named(value, chain[i], valid);
        if (!valid) return {};
    }
    return value;
}

bool Object::set_indexed(const NodePath& path, const Variant& value) {
    const std::vector<StringName> chain = property_chain(path);
    if (chain.empty()) return false;
    // A single name goes straight to set(), which also lets the _set hook answer it; longer paths
    // require a registered property.
    if (chain.size() == 1) return set(chain[0], value);
    if (!ClassDB::get_property(get_class(), chain[0])) return false;
    // Read the values down the path, replace the last part, then write each
    // container back into the one above it.
    std::vector<Variant> stack{get(chain[0])};
    bool valid = true;
    // The loop stops before the last element, which is replaced rather than read. For
    // "region:position:y" the stack ends up as {region, region.position}.
    for (std::size_t i = 1; i + 1 < chain.size(); ++i) {
        stack.push_back(variant_get_named(stack.back(), chain[i], valid));
        if (!valid) return false;
    }
    Variant part = value;
    // Walks back from the innermost part. For "region:position:y" set to 5, i = 2 puts 5 into y of
    // the position value, i = 1 puts that position into the region value, and the finished region
    // goes to set(). The setter therefore runs once, and not at all if some level rejects its
    // part.
    for (std::size_t i = chain.size() - 1; i > 0; --i) {
        Variant container = stack[i - 1];
        variant_set_named(container, chain[i], part, valid);
        if (!valid) return false;
        part = std::move(container);
    }
    return set(chain[0], part);
}

bool Object::has_property(const StringName& property) const {
    return ClassDB::get_property(get_class(), property) != nullptr;
}

bool Object::has_method(const StringName& method) const {
    return ClassDB::get_method(get_class(), method) != nullptr;
}

Variant Object::callp(const StringName& method, std::span<const Variant> args, CallError& error) {
    // Clears whatever an earlier call left in the caller's error, so a successful call cannot
    // appear to have failed.
    error = CallError{};
    const MethodBind* bind = ClassDB::get_method(get_class(), method);
    if (!bind) {
        error.kind = CallError::INVALID_METHOD;
        error.message = fmt::format("{}::{}: the class has no such method", get_class().str(),
                                    method.str());
        push_error(error.message);
        return {};
    }
    return bind->call(*this, args, error);
}

// Copies the array into contiguous storage, which the span needs. The error stays local, so
// callers who must detect a failed call should use callp.
Variant Object::callv(const StringName& method, const Array& args) {
    std::vector<Variant> list(args.begin(), args.end());
    CallError error;
    return callp(method, list, error);
}

// ---- signals --------------------------------------------------------------

Object::SignalSlot* Object::find_slot(const StringName& signal) {
    for (auto& [name, slot] : signals_) {
        if (name == signal) return &slot;
    }
    return nullptr;
}

const Object::SignalSlot* Object::find_slot(const StringName& signal) const {
    return const_cast<Object*>(this)->find_slot(signal);
}

bool Object::has_signal(const StringName& signal) const {
    const SignalSlot* slot = find_slot(signal);
    // A slot alone does not prove a user signal, because connecting to a signal of the class
    // creates one too; hence the flag.
    if (slot && slot->user_signal) return true;
    return ClassDB::has_signal(get_class(), signal);
}

void Object::add_user_signal(const StringName& signal, std::vector<StringName> argument_names) {
    if (has_signal(signal)) {
        push_error(fmt::format("{}::add_user_signal: the signal '{}' already exists",
                               get_class().str(), signal.str()));
        return;
    }
    SignalSlot* slot = find_slot(signal);
    if (!slot) {
        signals_.emplace_back(signal, SignalSlot{});
        // The pointer is taken after the insertion, since growing the vector may move its
        // elements.
        slot = &signals_.back().second;
    }
    slot->user_signal = true;
    slot->user_arguments = std::move(argument_names);
}

Error Object::connect(const StringName& signal, const Callable& callable, std::uint32_t flags) {
    if (callable.is_null()) {
        push_error(fmt::format("{}::connect: cannot connect '{}' to a null callable",
                               get_class().str(), signal.str()));
        return ERR_INVALID_PARAMETER;
    }
    if (!has_signal(signal)) {
        push_error(fmt::format("{}::connect: the object has no signal '{}' (to connect {})",
                               get_class().str(), signal.str(), callable.describe()));
        return ERR_INVALID_PARAMETER;
    }
    SignalSlot* slot = find_slot(signal);
    if (!slot) {
        signals_.emplace_back(signal, SignalSlot{});
        slot = &signals_.back().second;
    }
    // Only the callable is compared, so connecting it again with different flags is refused as
    // well and the first flags stay.
    for (const Connection& c : slot->connections) {
        if (c.callable == callable) {
            push_error(fmt::format("{}::connect: '{}' is already connected to {}", get_class().str(),
                                   signal.str(), callable.describe()));
            return ERR_INVALID_PARAMETER;
        }
    }
    slot->connections.push_back(Connection{signal, callable, flags});
    return OK;
}

void Object::disconnect(const StringName& signal, const Callable& callable) {
    SignalSlot* slot = find_slot(signal);
    if (slot) {
        auto it = std::find_if(slot->connections.begin(), slot->connections.end(),
                               [&](const Connection& c) { return c.callable == callable; });
        if (it != slot->connections.end()) {
            slot->connections.erase(it);
            return;
        }
    }
    push_error(fmt::format("{}::disconnect: '{}' is not connected to {}", get_class().str(),
                           signal.str(), callable.describe()));
}

bool Object::is_connected(const StringName& signal, const Callable& callable) const {
    const SignalSlot* slot = find_slot(signal);
    if (!slot) return false;
    return std::any_of(slot->connections.begin(), slot->connections.end(),
                       [&](const Connection& c) { return c.callable == callable; });
}

// Returns a copy that may still contain connections to freed targets, as these are dropped only
// when the signal is emitted.
std::vector<Connection> Object::get_signal_connection_list(const StringName& signal) const {
    const SignalSlot* slot = find_slot(signal);
    return slot ? slot->connections : std::vector<Connection>{};
}

namespace {

// A connection whose target (or custom callable's owner) was freed.
bool is_dead(const Connection& c) {
    // A callable with no valid object id has no target that could die, so it never counts as dead.
    ObjectId target = c.callable.get_object_id();
    return target.is_valid() && !ObjectDB::is_alive(target);
}

}  // namespace

Error Object::emit_signalp(const StringName& signal, std::span<const Variant> args) {
    // Blocking is tested first, so even an unknown signal returns this code without a report while
    // signals are blocked.
    if (block_signals_) return ERR_CANT_ACQUIRE_RESOURCE;
    if (!has_signal(signal)) {
        push_error(fmt::format("{}::emit_signal: the object has no signal '{}'", get_class().str(),
                               signal.str()));
        return ERR_UNAVAILABLE;
    }
    SignalSlot* slot = find_slot(signal);
    if (!slot || slot->connections.empty()) return OK;

    // Handlers may connect, disconnect or free things (this object too):
    // work on a copy and look the live list up again after every call.
    const ObjectId self = id_;
    std::vector<Connection> snapshot = slot->connections;
    std::erase_if(slot->connections, is_dead);
    for (const Connection& c : snapshot) {
        // Tested again for each connection, since an earlier handler may have freed this one's
        // target after the list was pruned. Connections added during the emission are not in the
        // snapshot and wait for the next one.
        if (is_dead(c)) continue;
        slot = find_slot(signal);
        if (!slot) break;
        auto live = std::find_if(slot->connections.begin(), slot->connections.end(),
                                 [&](const Connection& other) { return other.callable == c.callable; });
        if (live == slot->connections.end()) continue;  // disconnected by an earlier handler
        // Erased before the call, so a handler that emits the same signal again does not run
        // twice, and one that reconnects itself is not removed afterwards. The snapshot entry c
        // stays usable.
        if (c.flags & CONNECT_ONE_SHOT) slot->connections.erase(live);

        if (c.flags & CONNECT_DEFERRED) {
            // The arguments are copied into a vector of their own because the span may refer to
            // temporaries of the emitting call, gone by the time the queue runs.
            if (!DeferredCalls::post(c.callable, std::vector<Variant>(args.begin(), args.end()))) {
                push_error(fmt::format("{}::emit_signal: '{}' has a deferred connection to {} but "
                                       "no deferred-call queue is running; the call is dropped",
                                       get_class().str(), signal.str(), c.callable.describe()));
            }
            continue;
        }
        // The error is not examined, so a failing handler does not stop the ones after it.
        CallError error;
        c.callable.callp(args, error);
        if (!ObjectDB::is_alive(self)) break;  // a handler freed the emitter
    }
    return OK;
}

// ---- lifetime -------------------------------------------------------------

void Object::free() {
    // Destroying the object now would leave the running method with a dangling this, so the
    // request is refused rather than postponed; free_after_call() is the way to postpone it.
    if (borrow_ != 0) {
        push_error(fmt::format("{}::free: the object is inside a call of its own and cannot be "
                               "freed now",
                               get_class().str()));
        return;
    }
    if (dynamic_cast<RefCounted*>(this)) {
        push_error(fmt::format("{}::free: a reference-counted object is freed by its last "
                               "reference, not by free()",
                               get_class().str()));
        return;
    }
    // Ownership moves from the table into this local. An empty result means the table never owned
    // the object, and nothing has been changed.
    std::unique_ptr<Object> owned = ObjectDB::release(id_);
    if (!owned) {
        push_error(fmt::format("{}::free: the object was not created with make_object and is "
                               "owned elsewhere",
                               get_class().str()));
        return;
    }
    // Must come before the reset: once destruction begins, virtual calls no longer reach the
    // derived class. After the reset no member may be touched.
    _predelete();
    owned.reset();
}

void Object::free_after_call() {
    if (borrow_ == 0) {
        free();
        return;
    }
    // Only marks the object; BorrowGuard completes the job through finish_free_after_call() when
    // the call returns.
    free_after_call_ = true;
}

void Object::finish_free_after_call() {
    free_after_call_ = false;
    // The hook may free the object itself, so the id is saved first and checked before free() is
    // called on it. free() still refuses while borrow_ is non-zero, so the borrow has to be
    // released before this runs.
    const ObjectId id = id_;
    _before_free_after_call();
    if (ObjectDB::is_alive(id)) free();
}

void Object::_bind_methods(ClassBuilder<Object>& c) {
    c.method("get_class", &Object::get_class);
    c.method("is_class", &Object::is_class, {"class"});
    c.method("has_meta", &Object::has_meta, {"name"});
    c.method("set_meta", &Object::set_meta, {"name", "value"});
    // The cast picks the overload with a fallback, and the fallback defaults to nil. Calling
    // get_meta by name with just a name therefore gives nil for a missing entry without reporting
    // an error.
    c.method("get_meta",
             static_cast<Variant (Object::*)(const StringName&, const Variant&) const>(
                 &Object::get_meta),
             {"name", "default"})
        .defaults({Variant()});
    c.method("remove_meta", &Object::remove_meta, {"name"});
    c.method("has_method", &Object::has_method, {"method"});
    c.method("has_signal", &Object::has_signal, {"signal"});
    c.method("get", &Object::get, {"property"});
    c.method("set", &Object::set, {"property", "value"});
    // The cast selects the overload without the valid output parameter, so callers by name cannot
    // tell a missing path from a nil value.
    c.method("get_indexed",
             static_cast<Variant (Object::*)(const NodePath&) const>(&Object::get_indexed),
             {"property_path"});
    c.method("set_indexed", &Object::set_indexed, {"property_path", "value"});
    c.method("set_block_signals", &Object::set_block_signals, {"enable"});
    c.method("is_blocking_signals", &Object::is_blocking_signals);
}

}  // namespace engine
