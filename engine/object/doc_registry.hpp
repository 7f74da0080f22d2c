#pragma once

#include <optional>
#include <vector>

#include "engine/variant/string.hpp"
#include "engine/variant/string_name.hpp"

namespace engine {

struct ParameterDoc {
    String name;
    String type;  // as the documentation declares it: "i64", "f32", "GString", ...
    String description;
};

struct MethodDoc {
    String name;
    String description;
    std::vector<ParameterDoc> parameters;
    String return_type;  // "()" when the method returns nothing
    bool is_const = false;
    bool is_virtual = false;
};

struct PropertyDoc {
    String name;
    String type;
    String description;
    String getter;
    String setter;
    bool exported = false;
};

struct SignalDoc {
    String name;
    String description;
    std::vector<ParameterDoc> parameters;
};

// The editor documentation of one class, members in registration order.
struct ClassDoc {
    String name;
    String inherits;
    String description;
    std::vector<MethodDoc> methods;
    std::vector<PropertyDoc> properties;
    std::vector<SignalDoc> signals;
};

// The editor documentation of the registered classes, exactly as each class
// registered it (texts keep their markup and escapes verbatim), built from
// ClassDB on request.
class DocRegistry {
public:
    // The class's own members (not those of its bases); nothing for an
    // unknown class.
    static std::optional<ClassDoc> get_class_doc(const StringName& class_name);
    // A method's documentation, looked up in the class only.
    static std::optional<MethodDoc> get_method_doc(const StringName& class_name,
                                                   const StringName& method);
};

}  // namespace engine
