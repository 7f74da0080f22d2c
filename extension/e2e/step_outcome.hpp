#pragma once

#include <string>
#include <variant>

namespace vx {

// What one step of a scenario reports to the runner: keep stepping, the run
// passed, or the run failed with a message shown verbatim in the result line.
struct StepOutcome {
    struct Pending {
        bool operator==(const Pending&) const = default;
    };
    struct Pass {
        bool operator==(const Pass&) const = default;
    };
    struct Fail {
        std::string message;
        bool operator==(const Fail&) const = default;
    };

    std::variant<Pending, Pass, Fail> value;

    static StepOutcome pending() { return {Pending{}}; }
    static StepOutcome pass() { return {Pass{}}; }
    static StepOutcome fail(std::string message) { return {Fail{std::move(message)}}; }

    bool is_pending() const { return std::holds_alternative<Pending>(value); }
    bool is_pass() const { return std::holds_alternative<Pass>(value); }
    bool is_fail() const { return std::holds_alternative<Fail>(value); }
    // The failure message; empty unless the outcome is a failure.
    std::string message() const {
        const Fail* fail = std::get_if<Fail>(&value);
        return fail ? fail->message : std::string();
    }
    bool operator==(const StepOutcome&) const = default;
};

}  // namespace vx
