#include "engine/variant/string_name.hpp"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace {

// Never destroyed: static names are released during process exit, after
// any table with static storage would be gone.
struct InternTable {
    std::mutex mutex;
    // Keys view the text of their own entry, which a heap allocation keeps
    // in place while the map rehashes.
    std::unordered_map<std::string_view, std::unique_ptr<StringName::Entry>> names;
};

InternTable& table() {
    static InternTable* t = new InternTable();
    return *t;
}

// Looks the text up or stores it, and counts one more holder, under the
// table's lock: a text whose count reached zero is already gone.
const StringName::Entry* intern(std::string_view text) {
    InternTable& t = table();
    std::lock_guard lock(t.mutex);
    auto found = t.names.find(text);
    if (found == t.names.end()) {
        auto entry = std::make_unique<StringName::Entry>();
        entry->text.assign(text);
        const std::string_view key(entry->text);
        found = t.names.emplace(key, std::move(entry)).first;
    }
    found->second->refs.fetch_add(1, std::memory_order_relaxed);
    return found->second.get();
}

// The empty name is held by this static for the whole process, so it never
// leaves the table, and default names cost no lookup.
const StringName::Entry* empty_entry() {
    static const StringName::Entry* e = intern("");
    return e;
}

}  // namespace

StringName::StringName() : entry_(retained_empty()) {}
StringName::StringName(const char* text) : entry_(text ? intern(text) : retained_empty()) {}
StringName::StringName(std::string_view text) : entry_(intern(text)) {}
StringName::StringName(const std::string& text) : entry_(intern(text)) {}

const StringName::Entry* StringName::retained_empty() noexcept {
    const Entry* e = empty_entry();
    retain(e);
    return e;
}

void StringName::release_last(const Entry* entry) noexcept {
    InternTable& t = table();
    std::lock_guard lock(t.mutex);
    // Another holder may have been interned since the count was read.
    if (entry->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    t.names.erase(std::string_view(entry->text));
}

std::size_t StringName::interned_count() {
    InternTable& t = table();
    std::lock_guard lock(t.mutex);
    return t.names.size();
}

}  // namespace engine
