/*
 * Routes one named value from a file to metadata, a registered property or a dynamic one, in that
 * order. For a registered property, fits compares the value with the setter's first parameter
 * before Object::set runs, so a mismatch gets a precise reason. A false return comes with text in
 * why; on success why is left untouched.
 */
#include "engine/resource/stored_property.hpp"

#include <fmt/format.h>

#include "engine/object/class_db.hpp"
#include "engine/resource/dynamic_property_registry.hpp"

namespace engine {

namespace {

constexpr std::string_view kMetadataPrefix = "metadata/";

// Whether the binder will take `value` for a parameter described by `arg`;
// mirrors the casters' rules for call arguments.
bool fits(const PropertyInfo& arg, const Variant& value, String& why) {
    const Variant::Type want = arg.type;
    const Variant::Type have = value.get_type();
    // A wanted type of NIL stands for a parameter that takes any type. An object must still match
    // the class, if the parameter names one.
    if (want == Variant::NIL || want == have) {
        if (have != Variant::OBJECT || arg.class_name.empty()) return true;
        const Object* object = value.get_object();
        if (!object) {
            why = "refers to a freed object";
            return false;
        }
        if (object->is_class(arg.class_name)) return true;
        why = fmt::format("expected {}, got {}", arg.class_name.str(), object->get_class().str());
        return false;
    }
    // The conversions let through are narrow: an int fits a float but not the reverse, nil fits an
    // object, and either text type fits a String, StringName or NodePath.
    const bool text = have == Variant::STRING || have == Variant::STRING_NAME;
    if ((want == Variant::FLOAT && have == Variant::INT) ||
        (want == Variant::OBJECT && have == Variant::NIL) ||
        ((want == Variant::STRING || want == Variant::STRING_NAME || want == Variant::NODE_PATH) &&
         text)) {
        return true;
    }
    why = fmt::format("expected {}, got {}", want == Variant::OBJECT && !arg.class_name.empty()
                                                 ? arg.class_name.str()
                                                 : String(Variant::type_name(want)),
                      value.type_name());
    return false;
}

}  // namespace

bool set_stored_property(Object& target, std::string_view name, const Variant& value,
                         String& why) {
    const StringName class_name = target.get_class();
    // A bare "metadata/" has no key, so it fails the size test and is looked up as an ordinary
    // property name.
    if (name.starts_with(kMetadataPrefix) && name.size() > kMetadataPrefix.size()) {
        target.set_meta(StringName(name.substr(kMetadataPrefix.size())), value);
        return true;
    }
    const StringName property(name);
    if (const PropertyRecord* record = ClassDB::get_property(class_name, property)) {
        if (record->setter.empty()) {
            why = fmt::format("the property '{}' of {} is read-only", name, class_name.str());
            return false;
        }
        const MethodBind* setter = ClassDB::get_method(class_name, record->setter);
        // Without a bound setter or a parameter to compare with, the value goes unchecked to set,
        // whose result still decides.
        if (setter && !setter->info().arguments.empty()) {
            String mismatch;
            if (!fits(setter->info().arguments.front(), value, mismatch)) {
                why = fmt::format("bad value for '{}' of {}: {}", name, class_name.str(), mismatch);
                return false;
            }
        }
        if (!target.set(property, value)) {
            why = fmt::format("{} refused the value of '{}'", class_name.str(), name);
            return false;
        }
        return true;
    }
    // Dynamic names have no setter record to compare types with, so the object's own answer is the
    // only check.
    if (DynamicPropertyRegistry::is_dynamic(class_name, name)) {
        if (!target.set(property, value)) {
            why = fmt::format("{} refused the value of '{}'", class_name.str(), name);
            return false;
        }
        return true;
    }
    why = fmt::format("{} has no property '{}'", class_name.str(), name);
    return false;
}

}  // namespace engine
