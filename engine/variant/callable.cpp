/*
 * Stores a later call in one of two forms: an object id with a method name, or a shared Custom
 * holding a function. callv goes through callp, which joins the given and bound arguments, checks
 * that the target still exists, then runs the function inside EngineBoundary or passes the call to
 * the object's own callp. Objects are looked up by id at each use, so a freed target is noticed
 * then. The shared Custom and bound list are not modified once stored, which lets copies use them
 * together.
 */
#include "engine/variant/callable.hpp"

#include <fmt/format.h>

#include "engine/object/class_db.hpp"
#include "engine/object/engine_boundary.hpp"
#include "engine/object/object.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/variant/variant.hpp"

namespace engine {

struct Callable::Custom {
    std::string name;
    Function function;
    ObjectId owner;
};

Callable::Callable() = default;

Callable::Callable(const Object* object, StringName method)
    : object_(object ? object->get_instance_id() : ObjectId{}), method_(std::move(method)) {}

Callable Callable::from_function(std::string name, Function function, const Object* owner) {
    Callable c;
    // An empty function gives a null callable, so is_null reveals it before any call is made.
    if (!function) return c;
    auto custom = std::make_shared<Custom>();
    custom->name = std::move(name);
    custom->function = std::move(function);
    custom->owner = owner ? owner->get_instance_id() : ObjectId{};
    // The owner's id is repeated here so that get_object and get_object_id serve both forms
    // without looking into the Custom.
    c.object_ = custom->owner;
    c.custom_ = std::move(custom);
    return c;
}

bool Callable::is_null() const { return !custom_ && (object_.is_null() || method_.empty()); }

bool Callable::is_valid() const {
    // A null owner id means none was given, and such a callable stays valid; a freed owner still
    // has a non-null id and fails the alive check.
    if (custom_) return custom_->owner.is_null() || ObjectDB::is_alive(custom_->owner);
    if (is_null()) return false;
    Object* object = ObjectDB::get_instance(object_);
    return object && object->has_method(method_);
}

ObjectId Callable::get_object_id() const { return object_; }

Object* Callable::get_object() const { return ObjectDB::get_instance(object_); }

Callable Callable::bindv(std::span<const Variant> args) const {
    Callable c = *this;
    if (args.empty()) return c;
    // A fresh list is built because other copies may hold the current one, and binding must not
    // change their arguments.
    auto list = std::make_shared<std::vector<Variant>>();
    if (bound_) *list = *bound_;
    // Arguments bound later come first: binding (b) to a callable that has
    // (c) calls it with (args..., b, c).
    list->insert(list->begin(), args.begin(), args.end());
    c.bound_ = std::move(list);
    return c;
}

Callable Callable::bindv(const Array& args) const {
    std::vector<Variant> list(args.begin(), args.end());
    return bindv(std::span<const Variant>(list));
}

std::size_t Callable::get_bound_arguments_count() const { return bound_ ? bound_->size() : 0; }

std::vector<Variant> Callable::get_bound_arguments() const {
    return bound_ ? *bound_ : std::vector<Variant>{};
}

Variant Callable::callp(std::span<const Variant> args, CallError& error) const {
    error = CallError{};
    std::vector<Variant> storage;
    std::span<const Variant> full = args;
    // The joined arguments live in storage, which must last until the call returns because full is
    // only a view of it. With nothing bound, full keeps pointing at the caller's arguments and
    // nothing is copied.
    if (bound_ && !bound_->empty()) {
        storage.reserve(args.size() + bound_->size());
        storage.assign(args.begin(), args.end());
        storage.insert(storage.end(), bound_->begin(), bound_->end());
        full = storage;
    }
    if (custom_) {
        if (custom_->owner.is_valid() && !ObjectDB::is_alive(custom_->owner)) {
            error.kind = CallError::INSTANCE_IS_NULL;
            error.message = fmt::format("{}: the callable's owner was freed", custom_->name);
            push_error(error.message);
            return {};
        }
        // Assigned only if the function returns normally; otherwise the caller gets this initial
        // nil, with the outcome in error.
        Variant result;
        EngineBoundary::run(custom_->name, [&] { result = custom_->function(full); }, &error);
        return result;
    }
    if (is_null()) {
        error.kind = CallError::INVALID_METHOD;
        error.message = "Callable: call on a null callable";
        push_error(error.message);
        return {};
    }
    Object* object = ObjectDB::get_instance(object_);
    if (!object) {
        error.kind = CallError::INSTANCE_IS_NULL;
        error.message = fmt::format("Callable: the target of '{}' was freed", method_.str());
        push_error(error.message);
        return {};
    }
    return object->callp(method_, full, error);
}

Variant Callable::callv(const Array& args) const {
    // Copying the arguments keeps the span steady even if the callee changes the array it came
    // from.
    std::vector<Variant> list(args.begin(), args.end());
    // The error is dropped here, so a caller that must tell a nil result from a failed call needs
    // callp.
    CallError error;
    return callp(list, error);
}

bool Callable::operator==(const Callable& other) const {
    // Functions compare by the identity of their Custom: copies of one callable are equal, but two
    // separate from_function calls give unequal ones even for the same function.
    if (custom_ != other.custom_ || object_ != other.object_ || method_ != other.method_) {
        return false;
    }
    std::size_t n = get_bound_arguments_count();
    if (n != other.get_bound_arguments_count()) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if ((*bound_)[i] != (*other.bound_)[i]) return false;
    }
    return true;
}

// Mixes the same parts that operator== compares, bound arguments in order included. A part added
// to one must be considered in the other, or equal callables could hash differently.
std::size_t Callable::hash() const {
    std::size_t h = std::hash<ObjectId>{}(object_) * 31 + method_.hash();
    h = h * 31 + std::hash<const void*>{}(custom_.get());
    if (bound_) {
        for (const Variant& v : *bound_) h = h * 31 + v.hash();
    }
    return h;
}

std::string Callable::describe() const {
    if (custom_) return custom_->name;
    if (is_null()) return "<null callable>";
    Object* object = ObjectDB::get_instance(object_);
    if (!object) return fmt::format("<freed>::{}", method_.str());
    return fmt::format("{}::{}", object->get_class().str(), method_.str());
}

}  // namespace engine
