#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// An interned, immutable name: class, method, property, signal and metadata
// names. Equal names share one stored text, so comparing and hashing cost a
// pointer, which keeps the by-name lookups of the object model cheap. The
// intern table lives for the whole process and is safe to use from any thread.
class StringName {
public:
    StringName();
    StringName(const char* text);         // NOLINT(google-explicit-constructor)
    StringName(std::string_view text);    // NOLINT(google-explicit-constructor)
    StringName(const std::string& text);  // NOLINT(google-explicit-constructor)

    const std::string& str() const { return *text_; }
    const char* c_str() const { return text_->c_str(); }
    bool empty() const { return text_->empty(); }
    operator const std::string&() const { return *text_; }  // NOLINT(google-explicit-constructor)

    bool operator==(const StringName& other) const { return text_ == other.text_; }
    bool operator!=(const StringName& other) const { return text_ != other.text_; }
    // Orders by text, so sorted listings are alphabetical and stable.
    bool operator<(const StringName& other) const { return *text_ < *other.text_; }

    std::size_t hash() const { return std::hash<const void*>{}(text_); }

    // Hidden friends, so they take part only when one side really is a
    // StringName and never capture plain string comparisons in this namespace.
    friend bool operator==(const StringName& a, std::string_view b) { return std::string_view(*a.text_) == b; }
    friend bool operator==(const StringName& a, const char* b) { return std::string_view(*a.text_) == b; }

private:
    const std::string* text_;
};

}  // namespace engine

template <>
struct std::hash<engine::StringName> {
    std::size_t operator()(const engine::StringName& n) const noexcept { return n.hash(); }
};
