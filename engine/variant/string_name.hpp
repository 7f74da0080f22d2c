#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// An interned, immutable name: class, method, property, signal, node and
// metadata names. Equal names share one stored text, so comparing and
// hashing cost a pointer, which keeps the by-name lookups of the object
// model cheap. Each stored text counts the names that use it and leaves the
// table with the last of them, so the table holds only the names in use: a
// long game that names thousands of short-lived nodes does not grow it. Safe
// to use from any thread.
class StringName {
public:
    // One stored text and the count of the names holding it.
    struct Entry {
        std::string text;
        mutable std::atomic<std::uint32_t> refs{0};
    };

    StringName();
    StringName(const char* text);         // NOLINT(google-explicit-constructor)
    StringName(std::string_view text);    // NOLINT(google-explicit-constructor)
    StringName(const std::string& text);  // NOLINT(google-explicit-constructor)

    // Moving copies: a name moved from keeps its text, as callers expect of
    // an immutable value.
    StringName(const StringName& other) noexcept : entry_(other.entry_) { retain(entry_); }
    StringName& operator=(const StringName& other) noexcept {
        retain(other.entry_);
        release(std::exchange(entry_, other.entry_));
        return *this;
    }
    ~StringName() { release(entry_); }

    const std::string& str() const { return entry_->text; }
    const char* c_str() const { return entry_->text.c_str(); }
    bool empty() const { return entry_->text.empty(); }
    operator const std::string&() const { return entry_->text; }  // NOLINT(google-explicit-constructor)

    bool operator==(const StringName& other) const { return entry_ == other.entry_; }
    bool operator!=(const StringName& other) const { return entry_ != other.entry_; }
    // Orders by text, so sorted listings are alphabetical and stable.
    bool operator<(const StringName& other) const { return entry_->text < other.entry_->text; }

    std::size_t hash() const { return std::hash<const void*>{}(entry_); }

    // Hidden friends, so they take part only when one side really is a
    // StringName and never capture plain string comparisons in this namespace.
    friend bool operator==(const StringName& a, std::string_view b) { return std::string_view(a.entry_->text) == b; }
    friend bool operator==(const StringName& a, const char* b) { return std::string_view(a.entry_->text) == b; }

    // How many distinct texts are stored now, for tests and diagnostics.
    static std::size_t interned_count();

private:
    static void retain(const Entry* entry) noexcept { entry->refs.fetch_add(1, std::memory_order_relaxed); }
    // Drops one holder. Only the table's lock takes a count to zero, so an
    // entry is erased in the same step as its last holder leaves it.
    static void release(const Entry* entry) noexcept {
        std::uint32_t refs = entry->refs.load(std::memory_order_relaxed);
        while (refs > 1) {
            if (entry->refs.compare_exchange_weak(refs, refs - 1, std::memory_order_acq_rel)) return;
        }
        release_last(entry);
    }
    static void release_last(const Entry* entry) noexcept;
    static const Entry* retained_empty() noexcept;

    const Entry* entry_;
};

}  // namespace engine

template <>
struct std::hash<engine::StringName> {
    std::size_t operator()(const engine::StringName& n) const noexcept { return n.hash(); }
};
