#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/object/class_builder.hpp"
#include "engine/object/class_info.hpp"
#include "engine/object/object.hpp"
#include "engine/object/ref.hpp"

namespace engine {

// The registry of engine classes: every class with its base, constructor,
// documentation, methods, properties and signals. Dynamic calls, property
// access, signal checks, is-a checks and creating an instance by class name
// (as scene files do) all go through it.
//
// The engine registers its own classes with register_engine_class<T>() from
// functions added with add_engine_registrar(); those run the first time
// ClassDB is used, after Object and RefCounted. The extension registers its
// classes with register_class<T>() at the scene initialisation level. A class
// is registered after its base; a method of a class shadows a base method of
// the same name. Registration and queries are main-thread work; ClassDB
// still serialises them so a stray thread cannot corrupt it.
class ClassDB {
public:
    template <class T>
    static void register_class() {
        register_impl<T, false>(ClassApi::Extension);
    }
    template <class T>
    static void register_abstract_class() {
        register_impl<T, true>(ClassApi::Extension);
    }
    template <class T>
    static void register_engine_class() {
        register_impl<T, false>(ClassApi::Engine);
    }
    template <class T>
    static void register_abstract_engine_class() {
        register_impl<T, true>(ClassApi::Engine);
    }

    using EngineRegistrar = void (*)();
    // Adds a function that registers engine classes; call it from a static
    // initialiser of the engine library (see EngineClassRegistrar).
    static void add_engine_registrar(EngineRegistrar registrar);

    static bool class_exists(const StringName& class_name);
    static bool is_extension_class(const StringName& class_name);
    static StringName get_parent_class(const StringName& class_name);
    // Whether `class_name` is `ancestor` or inherits from it.
    static bool is_parent_class(const StringName& class_name, const StringName& ancestor);
    static bool can_instantiate(const StringName& class_name);
    // A new instance of the class, held by the Variant (an object created
    // this way is owned by the object table, or counted when it is a
    // RefCounted). An unknown or abstract class reports an error and gives nil.
    static Variant instantiate(const StringName& class_name);
    // Class names in registration order.
    static std::vector<StringName> get_class_list();
    static const ClassInfo* get_class_info(const StringName& class_name);

    // Lookups walk from the class to its bases, so the nearest registration
    // wins; `no_inheritance` restricts them to the class itself.
    static const MethodBind* get_method(const StringName& class_name, const StringName& method);
    static bool has_method(const StringName& class_name, const StringName& method,
                           bool no_inheritance = false);
    // The class's methods in registration order, bases first unless
    // `no_inheritance`.
    static std::vector<MethodInfo> get_method_list(const StringName& class_name,
                                                   bool no_inheritance = false);
    // Whether a base of the class (or the class) declares the virtual callback.
    static bool has_virtual(const StringName& class_name, const StringName& method);

    static const PropertyRecord* get_property(const StringName& class_name,
                                              const StringName& property);
    static std::vector<PropertyRecord> get_property_list(const StringName& class_name,
                                                         bool no_inheritance = false);

    static const SignalInfo* get_signal(const StringName& class_name, const StringName& signal);
    static bool has_signal(const StringName& class_name, const StringName& signal,
                           bool no_inheritance = false);
    static std::vector<SignalInfo> get_signal_list(const StringName& class_name,
                                                   bool no_inheritance = false);

    // Extension libraries: classes registered while a library name is set
    // belong to that library and are removed together when it unloads.
    static void set_registering_library(String library);
    static void unregister_library_classes(const String& library);

private:
    static void ensure_engine_classes();
    // An engine class registered earlier as the base of another becomes
    // abstract: it can no longer be instantiated by name.
    static void make_abstract(const StringName& class_name);
    // Creates the class entry, or reports why it cannot (a duplicate name, an
    // unregistered base) and gives nullptr.
    static ClassInfo* begin_class(const StringName& name, const StringName& base, ClassApi api,
                                  bool is_refcounted, Variant (*create)());

    template <class T>
    static Variant create_instance() {
        if constexpr (std::derived_from<T, RefCounted>) {
            return Variant(make_ref<T>());
        } else {
            return Variant(static_cast<const Object*>(make_object<T>()));
        }
    }

// Whether T's own code overrides the callback `name` of its base: the member
// pointer &T::name then belongs to T (or a class between T and its base)
// instead of the class that declares the callback. A class without the callback, or with an overload set
// of that name, counts as not overriding it. (ClassDB is a friend of every
// class, so private overrides are seen too.)
#define VX_OVERRIDES_CALLBACK(name)                                                   \
    [] {                                                                              \
        if constexpr (requires { &T::name; &T::base_type::name; }) {                  \
            return !std::is_same_v<decltype(&T::name), decltype(&T::base_type::name)>; \
        } else {                                                                      \
            return false;                                                             \
        }                                                                             \
    }()

    template <class T>
    static constexpr std::uint8_t overridden_callbacks() {
        if constexpr (std::is_same_v<T, Object>) {
            return 0;
        } else {
            return (VX_OVERRIDES_CALLBACK(_process) ? OVERRIDES_PROCESS : 0) |
                   (VX_OVERRIDES_CALLBACK(_physics_process) ? OVERRIDES_PHYSICS_PROCESS : 0) |
                   (VX_OVERRIDES_CALLBACK(_input) ? OVERRIDES_INPUT : 0) |
                   (VX_OVERRIDES_CALLBACK(_unhandled_input) ? OVERRIDES_UNHANDLED_INPUT : 0);
        }
    }
#undef VX_OVERRIDES_CALLBACK

    template <class T, bool kAbstract>
    static void register_impl(ClassApi api) {
        static_assert(std::is_same_v<typename T::self_type, T>,
                      "the class must declare VX_CLASS(Self, Base)");
        ensure_engine_classes();
        // Engine registrars run in no fixed order and bring their bases
        // along, so an engine class may already be there: once is enough,
        // but a class its own registrar declares abstract stays abstract.
        if (api == ClassApi::Engine && class_exists(T::get_class_static())) {
            if constexpr (kAbstract) make_abstract(T::get_class_static());
            return;
        }
        StringName base;
        if constexpr (!std::is_same_v<T, Object>) {
            base = T::base_type::get_class_static();
            // Engine classes bring their engine bases along.
            if (api == ClassApi::Engine && !class_exists(base)) {
                register_impl<typename T::base_type, std::is_abstract_v<typename T::base_type>>(
                    api);
            }
        }
        Variant (*create)() = nullptr;
        if constexpr (!kAbstract && !std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            create = &create_instance<T>;
        }
        ClassInfo* info = begin_class(T::get_class_static(), base, api,
                                      std::derived_from<T, RefCounted>, create);
        if (!info) return;
        info->overridden_callbacks = overridden_callbacks<T>();
        ClassBuilder<T> builder(*info);
        if constexpr (requires(ClassBuilder<T>& b) { T::_bind_methods(b); }) {
            T::_bind_methods(builder);
        }
    }
};

// Adds an engine registrar from a static initialiser:
//   static const engine::EngineClassRegistrar kRegisterNode(
//       [] { engine::ClassDB::register_engine_class<engine::Node>(); });
class EngineClassRegistrar {
public:
    explicit EngineClassRegistrar(ClassDB::EngineRegistrar registrar) {
        ClassDB::add_engine_registrar(registrar);
    }
};

}  // namespace engine
