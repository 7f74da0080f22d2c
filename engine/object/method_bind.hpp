#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/object/function_ref.hpp"
#include "engine/object/method_info.hpp"
#include "engine/object/object.hpp"

namespace engine {

// One registered method: its description and documentation, and the code
// that turns a dynamic call (an object and a list of Variants) into a typed
// C++ call. call() checks the argument count and fills in defaults, converts
// every argument (refusing the call, before the method runs, when one does
// not convert), takes the instance's borrow (exclusive for non-const
// methods of extension classes, shared for const ones) and runs the method
// inside the engine boundary, which reports any abort as "Class::method".
class MethodBind {
public:
    virtual ~MethodBind() = default;

    const MethodInfo& info() const { return info_; }
    const StringName& name() const { return info_.name; }
    // The class that registered the method; used in error reports.
    const StringName& owner_class() const { return owner_; }
    bool is_const() const { return info_.is_const; }
    // Whether calls take the instance's borrow (methods of extension classes).
    bool borrows() const { return borrows_; }

    const String& doc() const { return doc_; }
    const std::vector<String>& parameter_docs() const { return parameter_docs_; }

    Variant call(Object& self, std::span<const Variant> args, CallError& error) const;

    // Registration only (ClassBuilder).
    void set_owner(StringName owner, bool borrows) {
        owner_ = std::move(owner);
        borrows_ = borrows;
    }
    MethodInfo& mutable_info() { return info_; }
    void set_doc(String doc) { doc_ = std::move(doc); }
    void set_parameter_doc(std::size_t index, String doc);

protected:
    // Converts the arguments (already complete: defaults applied) and runs
    // the method through run_guarded().
    virtual Variant invoke(Object& self, std::span<const Variant> args, CallError& error) const = 0;
    // Borrow, run, catch and report; false when refused or failed.
    bool run_guarded(Object& self, FunctionRef<void()> body, CallError& error) const;
    // Reports a refused argument and fills `error`.
    void refuse_argument(std::size_t index, const std::string& why, CallError& error) const;
    // Reports that `self` is not of the method's class.
    void refuse_instance(Object& self, CallError& error) const;

    MethodInfo info_;

private:
    StringName owner_;
    bool borrows_ = true;
    String doc_;
    std::vector<String> parameter_docs_;
};

// The shape of a member function pointer: class, result, parameters and
// constness.
template <class M>
struct MemberFunctionTraits;

template <class C, class R, class... A>
struct MemberFunctionTraits<R (C::*)(A...)> {
    using Class = C;
    using Return = R;
    using Arguments = std::tuple<A...>;
    static constexpr bool is_const = false;
    static constexpr std::size_t arity = sizeof...(A);
};
template <class C, class R, class... A>
struct MemberFunctionTraits<R (C::*)(A...) const> : MemberFunctionTraits<R (C::*)(A...)> {
    static constexpr bool is_const = true;
};
template <class C, class R, class... A>
struct MemberFunctionTraits<R (C::*)(A...) noexcept> : MemberFunctionTraits<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct MemberFunctionTraits<R (C::*)(A...) const noexcept>
    : MemberFunctionTraits<R (C::*)(A...) const> {};

// The type a parameter is converted into: the parameter without reference
// and const.
template <class A>
using ParameterValue = std::remove_cvref_t<A>;

// A parameter type the binder can pass: by value or by const reference,
// of a type with a VariantCaster.
template <class A>
concept BindableParameter =
    (!std::is_reference_v<A> || std::is_const_v<std::remove_reference_t<A>>) &&
    VariantConvertible<ParameterValue<A>>;

template <class R>
concept BindableReturn = std::is_void_v<R> || VariantConvertible<std::remove_cvref_t<R>>;

template <class A>
PropertyInfo describe_value(StringName name) {
    using V = ParameterValue<A>;
    PropertyInfo info;
    info.type = VariantCaster<V>::type;
    info.name = std::move(name);
    if constexpr (requires { VariantCaster<V>::class_hint(); }) {
        info.class_name = VariantCaster<V>::class_hint();
    }
    info.doc_type = VariantCaster<V>::doc_type();
    return info;
}

// The binder of one member function pointer.
template <class M>
class MemberMethodBind final : public MethodBind {
    using Traits = MemberFunctionTraits<M>;
    using Class = typename Traits::Class;
    using Return = typename Traits::Return;

public:
    MemberMethodBind(StringName name, M method, const std::vector<StringName>& parameter_names)
        : method_(method) {
        info_.name = std::move(name);
        info_.is_const = Traits::is_const;
        describe(parameter_names, std::make_index_sequence<Traits::arity>{});
        if constexpr (std::is_void_v<Return>) {
            info_.return_value.doc_type = "()";
        } else {
            info_.return_value = describe_value<Return>({});
        }
    }

protected:
    Variant invoke(Object& self, std::span<const Variant> args, CallError& error) const override {
        return invoke_with(self, args, error, std::make_index_sequence<Traits::arity>{});
    }

private:
    template <std::size_t... I>
    void describe(const std::vector<StringName>& names, std::index_sequence<I...>) {
        (info_.arguments.push_back(
             describe_value<std::tuple_element_t<I, typename Traits::Arguments>>(names[I])),
         ...);
    }

    template <std::size_t... I>
    Variant invoke_with(Object& self, std::span<const Variant> args, CallError& error,
                        std::index_sequence<I...>) const {
        (void)args;
        std::tuple<ParameterValue<std::tuple_element_t<I, typename Traits::Arguments>>...> values;
        std::string why;
        std::size_t failed = 0;
        bool converted = true;
        // Converts in parameter order and stops at the first refusal.
        ((converted = converted &&
                      (VariantCaster<std::tuple_element_t<I, decltype(values)>>::from(
                           args[I], std::get<I>(values), why, true) ||
                       ((failed = I), false))),
         ...);
        if (!converted) {
            refuse_argument(failed, why, error);
            return {};
        }
        Class* target = dynamic_cast<Class*>(&self);
        if (!target) {
            refuse_instance(self, error);
            return {};
        }
        Variant result;
        const M method = method_;
        run_guarded(
            self,
            [&] {
                if constexpr (std::is_void_v<Return>) {
                    std::invoke(method, target, std::move(std::get<I>(values))...);
                } else {
                    result = VariantCaster<std::remove_cvref_t<Return>>::to(
                        std::invoke(method, target, std::move(std::get<I>(values))...));
                }
            },
            error);
        return result;
    }

    M method_;
};

}  // namespace engine
