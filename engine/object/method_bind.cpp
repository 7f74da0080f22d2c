/*
 * Handles the part of a dynamic method call that does not depend on C++ types. MethodBind::call
 * checks the argument count and completes the list, then passes it to the virtual invoke, whose
 * typed override converts the values and comes back through run_guarded, refuse_argument or
 * refuse_instance. A refusal both fills the CallError and is reported under the owner and method
 * name.
 */
#include "engine/object/method_bind.hpp"

#include <fmt/format.h>

#include "engine/object/engine_boundary.hpp"
#include "engine/output/output_sink.hpp"

namespace engine {

void MethodBind::set_parameter_doc(std::size_t index, String doc) {
    if (index >= info_.arguments.size()) {
        push_error(fmt::format("ClassDB: {}::{}: no parameter {} to document", owner_.str(),
                               info_.name.str(), index));
        return;
    }
    // The list stays empty until the first text is set, then grows to one entry per argument,
    // blank where undocumented.
    if (parameter_docs_.size() < info_.arguments.size()) parameter_docs_.resize(info_.arguments.size());
    parameter_docs_[index] = std::move(doc);
}

Variant MethodBind::call(Object& self, std::span<const Variant> args, CallError& error) const {
    // Cleared here because a successful run writes nothing to it.
    error = CallError{};
    const std::size_t arity = info_.arguments.size();
    const std::size_t defaults = info_.default_arguments.size();
    // With 3 parameters of which 2 have defaults, 1 to 3 arguments are accepted; none is too few
    // because 0 + 2 < 3.
    if (args.size() > arity || args.size() + defaults < arity) {
        error.kind = args.size() > arity ? CallError::TOO_MANY_ARGUMENTS : CallError::TOO_FEW_ARGUMENTS;
        std::string expected = defaults == 0 ? fmt::format("{}", arity)
                                             : fmt::format("{} to {}", arity - defaults, arity);
        error.message = fmt::format("expected {} argument{}, got {}", expected,
                                    defaults == 0 && arity == 1 ? "" : "s", args.size());
        EngineBoundary::report(fmt::format("{}::{}", owner_.str(), info_.name.str()), error.message);
        return {};
    }
    if (args.size() == arity) return invoke(self, args, error);
    // Fill the missing trailing arguments from the defaults.
    std::vector<Variant> full(args.begin(), args.end());
    for (std::size_t i = args.size(); i < arity; ++i) {
        // Defaults belong to the last parameters: with 3 parameters, 2 defaults and 1 argument
        // given, i = 1 takes default 0 and i = 2 takes default 1.
        full.push_back(info_.default_arguments[i - (arity - defaults)]);
    }
    return invoke(self, full, error);
}

bool MethodBind::run_guarded(Object& self, FunctionRef<void()> body, CallError& error) const {
    return EngineBoundary::run_method(self, owner_, info_.name, borrows_, info_.is_const, body,
                                      &error);
}

void MethodBind::refuse_argument(std::size_t index, const std::string& why, CallError& error) const {
    error.kind = CallError::INVALID_ARGUMENT;
    // The stored index counts from 0 but the message counts from 1, so index 0 reads as "argument
    // 1".
    error.argument = static_cast<int>(index);
    error.message = fmt::format("argument {} ('{}'): {}", index + 1,
                                index < info_.arguments.size() ? info_.arguments[index].name.str() : "",
                                why);
    EngineBoundary::report(fmt::format("{}::{}", owner_.str(), info_.name.str()), error.message);
}

void MethodBind::refuse_instance(Object& self, CallError& error) const {
    error.kind = CallError::INSTANCE_IS_NULL;
    error.message = fmt::format("called on an instance of {}", self.get_class().str());
    EngineBoundary::report(fmt::format("{}::{}", owner_.str(), info_.name.str()), error.message);
}

}  // namespace engine
