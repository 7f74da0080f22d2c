#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/object/function_ref.hpp"
#include "engine/object/object.hpp"

namespace engine {

// What a caught exception says in its report: the message and, when the
// exception carries one, the source place it was raised at.
struct ExceptionDetails {
    std::string message;
    std::string file;
    int line = 0;
};

// The engine boundary: every dynamic entry from the engine into library code
// (calls by name, property accessors, virtual callbacks, signal and tween
// callbacks) runs through here. Any exception is caught and reported on the
// engine's error output as "Class::method: message", and the entry yields an
// empty value; the process carries on. The engine knows nothing of the
// library's own exception kinds: the library installs a describer that gives
// the message and source place of those it recognises (the game core's
// abort), so that their reports carry the abort's place.
class EngineBoundary {
public:
    // Fills `details` for an exception the library recognises and returns
    // true; false leaves it to the next describer, and finally to the engine
    // (what() and no place).
    using ExceptionDescriber = bool (*)(const std::exception& exception, ExceptionDetails& details);
    // Adds a describer (once; adding it again changes nothing). A library
    // removes its describer before its code is unloaded.
    static void add_exception_describer(ExceptionDescriber describer);
    static void remove_exception_describer(ExceptionDescriber describer);
    static bool has_exception_describer(ExceptionDescriber describer);

    // Runs `body` as the entry `where` ("Class::method"). False when it
    // aborted; `error`, when given, then says why.
    static bool run(std::string_view where, FunctionRef<void()> body, CallError* error = nullptr);

    // The same for an entry into an instance: for instances of extension
    // classes the borrow is taken first (shared when `is_const`, exclusive
    // otherwise) and the entry is refused with an error when it cannot be.
    static bool run(const Object& self, std::string_view where, bool is_const,
                    FunctionRef<void()> body, CallError* error = nullptr);

    // The entry of a registered method, named by its class and method;
    // `borrows` is false for engine methods, which do not borrow.
    static bool run_method(const Object& self, const StringName& class_name,
                           const StringName& method, bool borrows, bool is_const,
                           FunctionRef<void()> body, CallError* error = nullptr);

    // The entry of a callback `method` of `self` (reported as
    // "Class::method" with the object's class), borrowing like run().
    static bool run_callback(const Object& self, std::string_view method, bool is_const,
                             FunctionRef<void()> body, CallError* error = nullptr);

    // Reports a refused or failed entry; also used by the binders.
    static void report(std::string_view where, std::string_view message, std::string_view file = {},
                       int line = 0);
};

// Calls a virtual callback of an object from the engine, through the
// boundary: engine::call_virtual(*node, "_process", &Node::_process, delta).
// False when the callback aborted or was refused.
template <class C, class M, class... Args>
bool call_virtual(C& self, std::string_view name, M method, Args&&... args) {
    constexpr bool is_const = std::is_const_v<C>;
    return EngineBoundary::run_callback(
        self, name, is_const, [&] { (self.*method)(std::forward<Args>(args)...); });
}

}  // namespace engine
