#pragma once

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/object/class_info.hpp"
#include "engine/object/method_bind.hpp"

namespace engine {

namespace detail {

// The checks and bookkeeping of registration, shared by every ClassBuilder.
// Each reports a registration mistake (a duplicate name, a wrong number of
// parameter names, a property whose accessors do not exist) on the error
// output and leaves the class without the faulty member.
MethodBind* add_method(ClassInfo& info, std::unique_ptr<MethodBind> bind,
                       std::size_t parameter_name_count, bool is_virtual);
PropertyRecord* add_property(ClassInfo& info, std::string_view name, std::string_view getter,
                             std::string_view setter);
SignalInfo* add_signal(ClassInfo& info, SignalInfo signal);
void registration_error(const ClassInfo& info, std::string_view member, const std::string& message);
std::vector<StringName> to_names(std::initializer_list<std::string_view> names,
                                 std::size_t wanted);

}  // namespace detail

// Chained settings of one registered method. Harmless no-ops when the
// registration itself was refused.
class MethodRegistration {
public:
    explicit MethodRegistration(MethodBind* bind) : bind_(bind) {}
    // The method's documentation, stored exactly as given.
    MethodRegistration& doc(std::string_view text);
    // Documentation of one parameter, by position.
    MethodRegistration& parameter_doc(std::size_t index, std::string_view text);
    // Defaults for the last parameters, in order: a call may leave those out.
    MethodRegistration& defaults(std::initializer_list<Variant> values);
    MethodBind* bind() const { return bind_; }

private:
    MethodBind* bind_;
};

// Chained settings of one registered property.
class PropertyRegistration {
public:
    explicit PropertyRegistration(PropertyRecord* record) : record_(record) {}
    PropertyRegistration& exported(bool value = true);
    PropertyRegistration& doc(std::string_view text);
    PropertyRegistration& hint(std::string_view hint_string);
    // Overrides the class hint of an object property.
    PropertyRegistration& class_name(StringName name);

private:
    PropertyRecord* record_;
};

// Chained settings of one registered signal.
class SignalRegistration {
public:
    explicit SignalRegistration(SignalInfo* signal) : signal_(signal) {}
    SignalRegistration& doc(std::string_view text);

private:
    SignalInfo* signal_;
};

// The registration interface a class sees in its `_bind_methods`:
//
//   void VxStatusBar::_bind_methods(engine::ClassBuilder<VxStatusBar>& c) {
//       c.doc("Status bar — displays a labeled value with a colored progress bar.");
//       c.method("set_values", &VxStatusBar::set_values, {"current", "max_val", "na"});
//       c.method("get_max_value", &VxStatusBar::get_max_value);
//       c.property("max_value", "get_max_value", "set_max_value").exported();
//       c.signal<std::int64_t>("slot_right_clicked", {"slot_index"});
//       c.virtual_method("_ready", &VxStatusBar::_ready);
//   }
//
// Parameter and result types come from the member function pointer; the
// parameter names are listed in order, one per parameter. Members appear in
// ClassDB in registration order.
template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    // The class description of the editor documentation, stored as given.
    ClassBuilder& doc(std::string_view text) {
        info_.doc = String(text);
        return *this;
    }

    template <class M>
    MethodRegistration method(std::string_view name, M member,
                              std::initializer_list<std::string_view> parameters = {}) {
        return add<M>(name, member, parameters, false);
    }

    // A virtual callback (_ready, _process, _draw, _gui_input, ...). Engine
    // classes declare the callbacks they offer; an extension class registers
    // the ones it overrides, which must have been declared by a base class.
    template <class M>
    MethodRegistration virtual_method(std::string_view name, M member,
                                      std::initializer_list<std::string_view> parameters = {}) {
        return add<M>(name, member, parameters, true);
    }

    // A property read with `getter` and written with `setter` (method names
    // of this class or a base; either may be empty). Its type is the
    // getter's result type (or the setter's parameter type).
    PropertyRegistration property(std::string_view name, std::string_view getter,
                                  std::string_view setter) {
        return PropertyRegistration(detail::add_property(info_, name, getter, setter));
    }

    // A signal with typed arguments, one name per argument type.
    template <class... Args>
    SignalRegistration signal(std::string_view name,
                              std::initializer_list<std::string_view> argument_names = {}) {
        static_assert((VariantConvertible<ParameterValue<Args>> && ...),
                      "signal argument types must convert to and from Variant");
        SignalInfo signal;
        signal.name = StringName(name);
        if (argument_names.size() != sizeof...(Args)) {
            detail::registration_error(info_, name, "names " + std::to_string(argument_names.size()) +
                                                        " arguments for " +
                                                        std::to_string(sizeof...(Args)) + " types");
            return SignalRegistration(nullptr);
        }
        std::vector<StringName> names = detail::to_names(argument_names, sizeof...(Args));
        describe_signal<Args...>(signal, names, std::index_sequence_for<Args...>{});
        return SignalRegistration(detail::add_signal(info_, std::move(signal)));
    }

    ClassInfo& info() { return info_; }

private:
    template <class M>
    MethodRegistration add(std::string_view name, M member,
                           std::initializer_list<std::string_view> parameters, bool is_virtual) {
        using Traits = MemberFunctionTraits<M>;
        static_assert(std::is_base_of_v<typename Traits::Class, T>,
                      "the method must belong to the class or one of its bases");
        static_assert(std::is_base_of_v<Object, typename Traits::Class>,
                      "the method's class must derive from engine::Object");
        static_assert(check_parameters<M>(std::make_index_sequence<Traits::arity>{}),
                      "parameters must be values or const references of engine-convertible types");
        static_assert(BindableReturn<typename Traits::Return>,
                      "the result must be void or an engine-convertible type");
        std::vector<StringName> names = detail::to_names(parameters, Traits::arity);
        auto bind = std::make_unique<MemberMethodBind<M>>(StringName(name), member, names);
        return MethodRegistration(
            detail::add_method(info_, std::move(bind), parameters.size(), is_virtual));
    }

    template <class M, std::size_t... I>
    static constexpr bool check_parameters(std::index_sequence<I...>) {
        using Args = typename MemberFunctionTraits<M>::Arguments;
        return (BindableParameter<std::tuple_element_t<I, Args>> && ...);
    }

    template <class... Args, std::size_t... I>
    static void describe_signal(SignalInfo& signal, const std::vector<StringName>& names,
                                std::index_sequence<I...>) {
        (signal.arguments.push_back(describe_value<Args>(names[I])), ...);
    }

    ClassInfo& info_;
};

}  // namespace engine
