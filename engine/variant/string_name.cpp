#include "engine/variant/string_name.hpp"

#include <mutex>
#include <unordered_set>

namespace engine {

namespace {

// Never destroyed: names are handed out as pointers into this table and may
// be used by static objects during process exit.
struct InternTable {
    std::mutex mutex;
    std::unordered_set<std::string> names;
};

InternTable& table() {
    static InternTable* t = new InternTable();
    return *t;
}

const std::string* intern(std::string_view text) {
    InternTable& t = table();
    std::lock_guard lock(t.mutex);
    return &*t.names.emplace(text).first;
}

const std::string* empty_name() {
    static const std::string* e = intern("");
    return e;
}

}  // namespace

StringName::StringName() : text_(empty_name()) {}
StringName::StringName(const char* text) : text_(text ? intern(text) : empty_name()) {}
StringName::StringName(std::string_view text) : text_(intern(text)) {}
StringName::StringName(const std::string& text) : text_(intern(text)) {}

}  // namespace engine
