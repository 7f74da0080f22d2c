/*
 * Checks the methods, properties and signals a class declares and records them in its ClassInfo.
 * ClassBuilder calls the detail functions; each add function validates first and changes the
 * ClassInfo only once its checks pass, so a refused member leaves nothing behind but an error
 * message. On success it returns a pointer to the stored record, otherwise nullptr, and the
 * chained registration objects write further settings through that pointer. Order matters:
 * accessors and their defaults must be registered before the property that names them, and a base
 * class before the classes that override its callbacks.
 */
#include "engine/object/class_builder.hpp"

#include <fmt/format.h>

#include "engine/output/output_sink.hpp"

namespace engine {

namespace detail {

void registration_error(const ClassInfo& info, std::string_view member, const std::string& message) {
    push_error(fmt::format("ClassDB: {}::{}: {}", info.name.str(), member, message));
}

// Returns exactly `wanted` names: surplus ones are dropped and missing ones are filled in by
// position, so {"a"} with wanted 3 gives a, arg1, arg2.
std::vector<StringName> to_names(std::initializer_list<std::string_view> names, std::size_t wanted) {
    std::vector<StringName> out;
    out.reserve(wanted);
    for (std::string_view n : names) {
        if (out.size() == wanted) break;
        out.emplace_back(n);
    }
    // Keeps the binder well-formed even when the count is wrong; add_method
    // then refuses the registration.
    while (out.size() < wanted) out.emplace_back(fmt::format("arg{}", out.size()));
    return out;
}

namespace {

// Walks up through the bases, so a property may use an inherited accessor.
const MethodBind* find_method(const ClassInfo& info, const StringName& name) {
    for (const ClassInfo* c = &info; c; c = c->base) {
        auto it = c->method_index.find(name);
        if (it != c->method_index.end()) return it->second;
    }
    return nullptr;
}

// Goes on past a non-virtual method of the same name, since a base further up may still declare
// the callback. A null info, as for a class without a base, gives false.
bool declares_virtual(const ClassInfo* info, const StringName& name) {
    for (; info; info = info->base) {
        auto it = info->method_index.find(name);
        if (it != info->method_index.end() && it->second->info().is_virtual) return true;
    }
    return false;
}

}  // namespace

MethodBind* add_method(ClassInfo& info, std::unique_ptr<MethodBind> bind,
                       std::size_t parameter_name_count, bool is_virtual) {
    const StringName name = bind->name();
    const std::size_t arity = bind->info().arguments.size();
    if (name.empty()) {
        registration_error(info, "<unnamed>", "a method needs a name");
        return nullptr;
    }
    // The count is the one the caller wrote; the names inside the bind were already cut or padded
    // to the arity by to_names and would hide the mismatch.
    if (parameter_name_count != arity) {
        registration_error(info, name.str(),
                           fmt::format("{} parameter names given for {} parameters; the method is "
                                       "not registered",
                                       parameter_name_count, arity));
        return nullptr;
    }
    // Looks at this class alone: a name that a base already uses is accepted and shadows the
    // base's method.
    if (info.method_index.contains(name)) {
        registration_error(info, name.str(), "registered twice; the second one is ignored");
        return nullptr;
    }
    // The search starts at the base because an extension class cannot vouch for its own callback;
    // a misspelt "_raedy" is refused here. Engine classes skip the check, as they are the ones
    // that declare callbacks.
    if (is_virtual && info.api == ClassApi::Extension && !declares_virtual(info.base, name)) {
        registration_error(info, name.str(),
                           "is not a virtual callback of any base class; it is not registered");
        return nullptr;
    }
    bind->mutable_info().is_virtual = is_virtual;
    bind->set_owner(info.name, info.api == ClassApi::Extension);
    // Taken before the move empties `bind`. The ClassInfo owns the bind through a unique_ptr, so
    // this address stays valid in the index when the methods vector grows.
    MethodBind* raw = bind.get();
    info.methods.push_back(std::move(bind));
    info.method_index.emplace(name, raw);
    return raw;
}

PropertyRecord* add_property(ClassInfo& info, std::string_view name, std::string_view getter,
                             std::string_view setter) {
    StringName property(name);
    if (info.property_index.contains(property)) {
        registration_error(info, name, "property registered twice; the second one is ignored");
        return nullptr;
    }
    if (getter.empty() && setter.empty()) {
        registration_error(info, name, "a property needs a getter or a setter");
        return nullptr;
    }
    PropertyRecord record;
    const MethodBind* get = nullptr;
    const MethodBind* set = nullptr;
    if (!getter.empty()) {
        get = find_method(info, StringName(getter));
        if (!get) {
            registration_error(info, name, fmt::format("the getter '{}' is not registered", getter));
            return nullptr;
        }
        const MethodInfo& m = get->info();
        // Arguments are accepted if all of them have defaults: one argument with one default
        // passes, one argument with none is refused.
        if (m.arguments.size() > m.default_arguments.size() || m.return_value.doc_type == "()") {
            registration_error(info, name,
                               fmt::format("the getter '{}' must take no argument and return a value",
                                           getter));
            return nullptr;
        }
        record.getter = StringName(getter);
    }
    if (!setter.empty()) {
        set = find_method(info, StringName(setter));
        if (!set) {
            registration_error(info, name, fmt::format("the setter '{}' is not registered", setter));
            return nullptr;
        }
        const MethodInfo& m = set->info();
        // At most one argument may lack a default: three arguments with two defaults leave 1 and
        // pass, three with one default leave 2 and are refused.
        if (m.arguments.empty() || m.arguments.size() - m.default_arguments.size() > 1) {
            registration_error(info, name,
                               fmt::format("the setter '{}' must take one argument", setter));
            return nullptr;
        }
        record.setter = StringName(setter);
    }
    // At least one accessor is set by now. The getter decides the type when both exist. The copied
    // info still carries the accessor's naming, so the property's own name is put over it.
    record.info = get ? get->info().return_value : set->info().arguments.front();
    record.info.name = property;
    // The index holds a position instead of a pointer, because push_back may move the records. The
    // size before the push is the position of the new record.
    info.property_index.emplace(property, info.properties.size());
    info.properties.push_back(std::move(record));
    // Valid until the next property is added to this class, so chained settings have to be applied
    // straight away.
    return &info.properties.back();
}

SignalInfo* add_signal(ClassInfo& info, SignalInfo signal) {
    if (signal.name.empty()) {
        registration_error(info, "<unnamed>", "a signal needs a name");
        return nullptr;
    }
    if (info.signal_index.contains(signal.name)) {
        registration_error(info, signal.name.str(), "signal registered twice; the second one is ignored");
        return nullptr;
    }
    // Same scheme as for properties: the position is taken before the push, and the returned
    // pointer lasts until the next signal is added.
    info.signal_index.emplace(signal.name, info.signals.size());
    info.signals.push_back(std::move(signal));
    return &info.signals.back();
}

}  // namespace detail

MethodRegistration& MethodRegistration::doc(std::string_view text) {
    if (bind_) bind_->set_doc(String(text));
    return *this;
}

MethodRegistration& MethodRegistration::parameter_doc(std::size_t index, std::string_view text) {
    if (bind_) bind_->set_parameter_doc(index, String(text));
    return *this;
}

MethodRegistration& MethodRegistration::defaults(std::initializer_list<Variant> values) {
    if (!bind_) return *this;
    // This limit also keeps the unsigned subtraction of defaults from arguments in add_property
    // from wrapping around.
    if (values.size() > bind_->info().arguments.size()) {
        push_error(fmt::format("ClassDB: {}::{}: {} defaults given for {} parameters; ignored",
                               bind_->owner_class().str(), bind_->name().str(), values.size(),
                               bind_->info().arguments.size()));
        return *this;
    }
    // Replaces earlier defaults; a second call does not append to the first.
    bind_->mutable_info().default_arguments.assign(values.begin(), values.end());
    return *this;
}

PropertyRegistration& PropertyRegistration::exported(bool value) {
    if (record_) record_->exported = value;
    return *this;
}

PropertyRegistration& PropertyRegistration::doc(std::string_view text) {
    if (record_) record_->doc = String(text);
    return *this;
}

PropertyRegistration& PropertyRegistration::hint(std::string_view hint_string) {
    if (record_) record_->hint_string = String(hint_string);
    return *this;
}

PropertyRegistration& PropertyRegistration::class_name(StringName name) {
    // Changes only the property's copy of the type description; the accessor it was taken from
    // keeps its own class name.
    if (record_) record_->info.class_name = std::move(name);
    return *this;
}

SignalRegistration& SignalRegistration::doc(std::string_view text) {
    if (signal_) signal_->doc = String(text);
    return *this;
}

}  // namespace engine
