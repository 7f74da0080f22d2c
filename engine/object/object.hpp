#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/error.hpp"
#include "engine/object/object_db.hpp"
#include "engine/object/object_id.hpp"
#include "engine/variant/node_path.hpp"
#include "engine/variant/variant.hpp"

namespace engine {

template <class T>
class ClassBuilder;
class ClassDB;

// Declares the engine class identity of a class derived from Object: its
// engine name (the C++ class name as written), its base, and get_class().
// Put it first in the class body; the class registers its methods with a
// static `_bind_methods(engine::ClassBuilder<Self>&)`. Leaves the access at
// private.
#define VX_CLASS(Self, Base)                                                      \
public:                                                                           \
    using self_type = Self;                                                       \
    using base_type = Base;                                                       \
    static const ::engine::StringName& get_class_static() {                       \
        static const ::engine::StringName name(#Self);                            \
        return name;                                                              \
    }                                                                             \
    ::engine::StringName get_class() const override { return get_class_static(); } \
    friend class ::engine::ClassDB;                                               \
                                                                                  \
private:

// One connection of a signal: what to call and how.
struct Connection {
    StringName signal;
    Callable callable;
    std::uint32_t flags = 0;
};

// The root of the engine's object model. Every object has an instance id
// that resolves to it while it exists; metadata; dynamic access to the
// properties, methods and signals its class registered with ClassDB; and
// signal connections. Dynamic calls into an instance of an extension class
// are tracked per instance: a call into an instance that is inside a
// non-const call is refused (const calls may share), which keeps re-entrant
// signal handlers and callbacks from mutating an object under its own feet.
//
// Lifetime: make_object<T>() creates an object owned by the object table,
// freed with free(); reference-counted objects (RefCounted) live while a
// Ref<T> or a Variant holds them; an object may also live on the stack or in
// a std::unique_ptr, and free() then refuses. Objects are not copyable.
class Object {
public:
    using self_type = Object;
    static const StringName& get_class_static();

    enum ConnectFlags : std::uint32_t {
        CONNECT_DEFERRED = 1,   // call through the installed deferred-call queue
        CONNECT_PERSIST = 2,    // kept when saved with a scene (no effect here)
        CONNECT_ONE_SHOT = 4,   // disconnect before the first call
        CONNECT_REFERENCE_COUNTED = 8,
    };

    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId get_instance_id() const { return id_; }
    virtual StringName get_class() const { return get_class_static(); }
    // Whether this object's class is `class_name` or inherits from it.
    bool is_class(const StringName& class_name) const;
    // Whether the class of this object was registered by the extension
    // (its dynamic calls are then borrow-tracked).
    bool is_extension_instance() const;

    // Metadata: named values attached to this object by anyone. Setting nil
    // removes the entry. get_meta of a missing name without a default
    // reports an error and gives nil.
    bool has_meta(const StringName& name) const;
    void set_meta(const StringName& name, const Variant& value);
    Variant get_meta(const StringName& name) const;
    Variant get_meta(const StringName& name, const Variant& fallback) const;
    void remove_meta(const StringName& name);
    std::vector<StringName> get_meta_list() const;

    // Properties by name, through their registered getter and setter. An
    // unknown property gives nil / false silently, as scripts probing for a
    // property expect; a missing accessor or a refused call reports an error,
    // gives nil / false and changes nothing.
    Variant get(const StringName& property) const;
    bool set(const StringName& property, const Variant& value);
    bool has_property(const StringName& property) const;

    // Properties and their parts by path: "modulate:a", "position:x",
    // "region:position:y" (see variant_named.hpp for the parts of each type).
    // A path that names nothing gives nil / false silently; `valid` says
    // whether the path was found.
    Variant get_indexed(const NodePath& path) const;
    Variant get_indexed(const NodePath& path, bool& valid) const;
    bool set_indexed(const NodePath& path, const Variant& value);

    // Methods by name, through the registered method binders.
    bool has_method(const StringName& method) const;
    Variant callp(const StringName& method, std::span<const Variant> args, CallError& error);
    Variant callv(const StringName& method, const Array& args);
    template <class... Args>
    Variant call(const StringName& method, Args&&... args) {
        std::array<Variant, sizeof...(Args)> list{Variant(std::forward<Args>(args))...};
        CallError error;
        return callp(method, std::span<const Variant>(list.data(), list.size()), error);
    }

    // Signals: those the class registered plus user signals added to this
    // object. connect() to a signal the object lacks, or a second connect of
    // the same callable, reports an error and returns ERR_INVALID_PARAMETER.
    bool has_signal(const StringName& signal) const;
    void add_user_signal(const StringName& signal, std::vector<StringName> argument_names = {});
    Error connect(const StringName& signal, const Callable& callable, std::uint32_t flags = 0);
    // Reports an error when the callable is not connected.
    void disconnect(const StringName& signal, const Callable& callable);
    bool is_connected(const StringName& signal, const Callable& callable) const;
    std::vector<Connection> get_signal_connection_list(const StringName& signal) const;
    // Calls every connection of the signal now, in connection order, with the
    // arguments followed by each callable's bound arguments. Connections
    // whose target has been freed are skipped and dropped. Returns
    // ERR_UNAVAILABLE for an unknown signal, ERR_CANT_ACQUIRE_RESOURCE while
    // signals are blocked.
    Error emit_signalp(const StringName& signal, std::span<const Variant> args);
    template <class... Args>
    Error emit_signal(const StringName& signal, Args&&... args) {
        std::array<Variant, sizeof...(Args)> list{Variant(std::forward<Args>(args))...};
        return emit_signalp(signal, std::span<const Variant>(list.data(), list.size()));
    }
    void set_block_signals(bool block) { block_signals_ = block; }
    bool is_blocking_signals() const { return block_signals_; }

    // Frees an object created with make_object now. Refused with an error
    // (and nothing happens) for reference-counted objects, objects that the
    // object table does not own, and objects inside a call of their own.
    void free();
    // Frees the object as soon as the call it is inside returns (at once
    // when it is inside none): for an object that its container is freeing
    // while one of its own methods runs.
    void free_after_call();
    bool is_free_after_call_pending() const { return free_after_call_; }

    // Borrow state of an extension instance: number of const calls running,
    // or -1 while a non-const call runs.
    int borrow_state() const { return borrow_; }

    static void _bind_methods(ClassBuilder<Object>& c);

protected:
    // Runs in free(), before the destructor, while the object is still whole.
    virtual void _predelete() {}
    // Runs when the call a free_after_call() waited for has returned, just
    // before the object is freed.
    virtual void _before_free_after_call() {}
    // Properties a class answers itself beyond its registered ones (the
    // controls' theme override paths): nothing when the name is not one of
    // them; otherwise whether the value was taken (a refusal reports why).
    virtual std::optional<bool> _set(const StringName& /*property*/, const Variant& /*value*/) {
        return std::nullopt;
    }
    // True when the name is one of the class's own; `value` is then its value.
    virtual bool _get(const StringName& /*property*/, Variant& /*value*/) const { return false; }

private:
    friend class BorrowGuard;
    friend class ClassDB;
    friend class ObjectDB;

    struct SignalSlot {
        bool user_signal = false;
        std::vector<StringName> user_arguments;
        std::vector<Connection> connections;
    };
    // Frees the object whose free_after_call() waited for its call (BorrowGuard).
    void finish_free_after_call();
    SignalSlot* find_slot(const StringName& signal);
    const SignalSlot* find_slot(const StringName& signal) const;

    ObjectId id_;
    std::vector<std::pair<StringName, Variant>> metadata_;
    std::vector<std::pair<StringName, SignalSlot>> signals_;
    bool block_signals_ = false;
    bool free_after_call_ = false;
    mutable int borrow_ = 0;
    // Whether the class is an extension class: -1 until the class is found
    // registered, then 0 or 1 (a class never changes its kind).
    mutable signed char extension_state_ = -1;
};

// Creates an object owned by the object table; it lives until free(). For
// reference-counted classes use make_ref<T>() instead.
template <class T, class... Args>
    requires std::derived_from<T, Object>
T* make_object(Args&&... args) {
    auto object = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = object.get();
    ObjectDB::adopt(std::move(object));
    return raw;
}

// The typed cast of the object model: the object as a T, or nullptr when it
// is null or not a T.
template <class T>
    requires std::derived_from<T, Object>
T* cast_to(Object* object) {
    return dynamic_cast<T*>(object);
}
template <class T>
    requires std::derived_from<T, Object>
const T* cast_to(const Object* object) {
    return dynamic_cast<const T*>(object);
}

// Object pointers at the engine boundary: nil is nullptr; an object must be
// alive and of class T.
template <class T>
    requires std::derived_from<T, Object>
struct VariantCaster<T*> {
    static constexpr Variant::Type type = Variant::OBJECT;
    static const char* doc_type() { return T::get_class_static().c_str(); }
    static StringName class_hint() { return T::get_class_static(); }
    static bool from(const Variant& v, T*& out, std::string& why, bool) {
        if (v.is_nil()) {
            out = nullptr;
            return true;
        }
        if (v.get_type() != Variant::OBJECT) {
            why = detail::expected_message(T::get_class_static().c_str(), v);
            return false;
        }
        Object* object = v.get_object();
        if (!object) {
            why = std::string("expected ") + T::get_class_static().c_str() +
                  ", got a freed object";
            return false;
        }
        out = dynamic_cast<T*>(object);
        if (!out) {
            why = std::string("expected ") + T::get_class_static().c_str() + ", got " +
                  object->get_class().str();
            return false;
        }
        return true;
    }
    static Variant to(const T* object) { return Variant(static_cast<const Object*>(object)); }
};

}  // namespace engine
