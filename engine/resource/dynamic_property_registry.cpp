/*
 * Keeps a process-wide table from class name to property prefixes, filled by add_prefix and
 * searched by is_dynamic from the class up through its parents. One mutex guards both; empty and
 * repeated prefixes are ignored.
 */
#include "engine/resource/dynamic_property_registry.hpp"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/object/class_db.hpp"

namespace engine {

namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_map<StringName, std::vector<String>> prefixes;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

void DynamicPropertyRegistry::add_prefix(const StringName& class_name, std::string_view prefix) {
    if (prefix.empty()) return;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<String>& list = r.prefixes[class_name];
    if (std::find(list.begin(), list.end(), prefix) == list.end()) list.emplace_back(prefix);
}

bool DynamicPropertyRegistry::is_dynamic(const StringName& class_name, std::string_view property) {
    Registry& r = registry();
    for (StringName name = class_name; !name.empty(); name = ClassDB::get_parent_class(name)) {
        // Locked per step, so the mutex is not held while ClassDB looks up the parent.
        std::lock_guard lock(r.mutex);
        const auto found = r.prefixes.find(name);
        if (found == r.prefixes.end()) continue;
        for (const String& prefix : found->second) {
            // The name must be longer than the prefix: "theme_override_colors/" alone does not
            // match, "theme_override_colors/x" does.
            if (property.size() > prefix.size() && property.starts_with(prefix)) return true;
        }
    }
    return false;
}

}  // namespace engine
