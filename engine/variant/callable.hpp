#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/object/object_id.hpp"
#include "engine/variant/call_error.hpp"
#include "engine/variant/string_name.hpp"

namespace engine {

class Variant;
class Object;
class Array;

// Something to call later: a method of an object by name, or a function of
// the library's own, with extra arguments bound to it. A call appends the
// bound arguments after the ones given at the call, goes through the
// target's registered method binder (so argument conversion, borrow checks
// and the engine boundary apply) and yields nil when the target has been
// freed. Callables are cheap to copy; bound arguments are immutable.
class Callable {
public:
    using Function = std::function<Variant(std::span<const Variant>)>;

    Callable();
    // A method of an object; the object is held by id, not kept alive.
    Callable(const Object* object, StringName method);
    // A function of the library's own. `name` appears in error reports;
    // when an owner object is given the callable is valid only while the
    // owner exists (and signals skip it once the owner is freed).
    static Callable from_function(std::string name, Function function,
                                  const Object* owner = nullptr);

    bool is_null() const;
    bool is_custom() const { return custom_ != nullptr; }
    // Not null, and its object (the target or the owner) still exists, and a
    // method callable's object has the method.
    bool is_valid() const;
    ObjectId get_object_id() const;
    // The target or owner object, nullptr when there is none or it is gone.
    Object* get_object() const;
    const StringName& get_method() const { return method_; }

    // A callable that calls this one with `args` appended after the bound
    // arguments this one already has.
    template <class... Args>
    Callable bind(Args&&... args) const;
    Callable bindv(std::span<const Variant> args) const;
    Callable bindv(const Array& args) const;
    std::size_t get_bound_arguments_count() const;
    std::vector<Variant> get_bound_arguments() const;

    // Calls with the given arguments followed by the bound ones. A null or
    // dead callable reports an error and yields nil with `error` set.
    Variant callp(std::span<const Variant> args, CallError& error) const;
    Variant callv(const Array& args) const;
    template <class... Args>
    Variant call(Args&&... args) const;

    // Same target, method (or function) and bound arguments.
    bool operator==(const Callable& other) const;
    bool operator!=(const Callable& other) const { return !(*this == other); }
    std::size_t hash() const;
    // "Class::method" of the target, or the function's name, for messages.
    std::string describe() const;

    struct Custom;

private:
    ObjectId object_;
    StringName method_;
    std::shared_ptr<const Custom> custom_;
    std::shared_ptr<const std::vector<Variant>> bound_;
};

}  // namespace engine
