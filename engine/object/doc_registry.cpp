/*
 * Turns the ClassInfo records held by ClassDB into plain documentation structs, built afresh on
 * each request. A whole class is read by walking its methods, properties and signals in stored
 * order, while a single method is found through the name index; both routes build a method's entry
 * with method_doc. An unknown class or method gives an empty optional.
 */
#include "engine/object/doc_registry.hpp"

#include "engine/object/class_db.hpp"

namespace engine {

namespace {

std::vector<ParameterDoc> parameters_of(const std::vector<PropertyInfo>& arguments,
                                        const std::vector<String>& docs) {
    std::vector<ParameterDoc> out;
    out.reserve(arguments.size());
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // There may be fewer texts than arguments: with two arguments and one text, the second
        // gets an empty description.
        out.push_back({arguments[i].name.str(), arguments[i].doc_type, i < docs.size() ? docs[i] : String()});
    }
    return out;
}

MethodDoc method_doc(const MethodBind& bind) {
    const MethodInfo& info = bind.info();
    return MethodDoc{info.name.str(),
                     bind.doc(),
                     parameters_of(info.arguments, bind.parameter_docs()),
                     info.return_value.doc_type,
                     info.is_const,
                     info.is_virtual};
}

}  // namespace

std::optional<ClassDoc> DocRegistry::get_class_doc(const StringName& class_name) {
    const ClassInfo* info = ClassDB::get_class_info(class_name);
    if (!info) return std::nullopt;
    ClassDoc doc;
    doc.name = info->name.str();
    doc.inherits = info->base_name.str();
    doc.description = info->doc;
    for (const auto& bind : info->methods) doc.methods.push_back(method_doc(*bind));
    for (const PropertyRecord& p : info->properties) {
        // Filled by position in PropertyDoc's field order; getter and setter are both strings, so
        // swapping them would still compile.
        doc.properties.push_back({p.info.name.str(), p.info.doc_type, p.doc, p.getter.str(),
                                  p.setter.str(), p.exported});
    }
    for (const SignalInfo& s : info->signals) {
        // No argument texts are passed for signals, so their parameter descriptions stay blank.
        doc.signals.push_back({s.name.str(), s.doc, parameters_of(s.arguments, {})});
    }
    return doc;
}

std::optional<MethodDoc> DocRegistry::get_method_doc(const StringName& class_name,
                                                     const StringName& method) {
    const ClassInfo* info = ClassDB::get_class_info(class_name);
    if (!info) return std::nullopt;
    auto it = info->method_index.find(method);
    if (it == info->method_index.end()) return std::nullopt;
    return method_doc(*it->second);
}

}  // namespace engine
