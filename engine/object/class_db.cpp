/*
 * Keeps the process-wide table of registered classes and answers lookups on it. The first query,
 * or the first registration through register_impl, runs the engine registrars via
 * ensure_engine_classes; begin_class then makes an entry linked to its base, which ClassBuilder
 * fills with members. Member lookups start at the named class and follow the base pointers, while
 * the list functions go through the same chain from the root down. Extension classes are tagged
 * with the library name set at the time, which is how unregister_library_classes finds them again.
 * One recursive mutex guards the shared registry.
 */
#include "engine/object/class_db.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "engine/object/engine_boundary.hpp"
#include "engine/output/output_sink.hpp"

namespace engine {

namespace {

// Running marks the time when registrars are at work, so that a nested call to
// ensure_engine_classes returns instead of starting over.
enum class EngineState { NotStarted, Running, Done };

struct Registry {
    // Recursive because ensure_engine_classes holds it while registrars run, and these lock it
    // again on the same thread through begin_class and the lookups.
    std::recursive_mutex mutex;
    std::unordered_map<StringName, std::unique_ptr<ClassInfo>> classes;
    // Registration order, which the unordered map does not keep. A name must be added to and
    // removed from both together.
    std::vector<StringName> order;
    std::vector<ClassDB::EngineRegistrar> registrars;
    EngineState engine_state = EngineState::NotStarted;
    // Copied into each extension class that begin_class creates; empty while no library is
    // registering.
    String registering_library;
};

// Never destroyed: objects and static registrars may reach it during exit.
Registry& registry() {
    // Built on the first call, so static initialisers in other source files can add registrars
    // whatever order they run in.
    static Registry* r = new Registry();
    return *r;
}

// Neither locks nor triggers the engine registration; the caller must hold the mutex.
const ClassInfo* find(const Registry& r, const StringName& name) {
    auto it = r.classes.find(name);
    return it == r.classes.end() ? nullptr : it->second.get();
}

}  // namespace

void ClassDB::add_engine_registrar(EngineRegistrar registrar) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.registrars.push_back(registrar);
    // Once the engine classes are done, nobody would run a late registrar, so it runs here. Before
    // that it waits in the list, and one added during the run is reached by the loop in
    // ensure_engine_classes.
    if (r.engine_state == EngineState::Done) registrar();
}

void ClassDB::ensure_engine_classes() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (r.engine_state != EngineState::NotStarted) return;
    // Set before the first registration, because register_impl calls this function again and would
    // otherwise recurse without end.
    r.engine_state = EngineState::Running;
    // The library name is put aside while the registrars run and restored afterwards, so nothing
    // they register is credited to a library.
    String library = std::exchange(r.registering_library, String());
    register_engine_class<Object>();
    register_engine_class<RefCounted>();
    // Registrars may add registrars; index instead of iterating.
    for (std::size_t i = 0; i < r.registrars.size(); ++i) r.registrars[i]();
    r.registering_library = std::move(library);
    r.engine_state = EngineState::Done;
}

ClassInfo* ClassDB::begin_class(const StringName& name, const StringName& base, ClassApi api,
                                bool is_refcounted, Variant (*create)()) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (find(r, name)) {
        push_error(fmt::format("ClassDB: the class '{}' is already registered", name.str()));
        return nullptr;
    }
    const ClassInfo* base_info = nullptr;
    if (!base.empty()) {
        base_info = find(r, base);
        if (!base_info) {
            push_error(fmt::format("ClassDB: cannot register '{}' before its base class '{}'",
                                   name.str(), base.str()));
            return nullptr;
        }
    }
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->base_name = base;
    // A plain pointer to the base's entry. It relies on each ClassInfo being allocated on its own,
    // so its address does not change when the map grows.
    info->base = base_info;
    info->api = api;
    info->library = api == ClassApi::Extension ? r.registering_library : String();
    info->is_refcounted = is_refcounted;
    info->create = create;
    ClassInfo* raw = info.get();
    r.classes.emplace(name, std::move(info));
    r.order.push_back(name);
    return raw;
}

void ClassDB::make_abstract(const StringName& class_name) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.classes.find(class_name);
    // Without a create function can_instantiate gives false and instantiate reports an error. The
    // rest of the entry stays, so derived classes are unaffected; an unknown name is ignored.
    if (it != r.classes.end()) it->second->create = nullptr;
}

bool ClassDB::class_exists(const StringName& class_name) {
    return get_class_info(class_name) != nullptr;
}

bool ClassDB::is_extension_class(const StringName& class_name) {
    const ClassInfo* info = get_class_info(class_name);
    return info && info->api == ClassApi::Extension;
}

StringName ClassDB::get_parent_class(const StringName& class_name) {
    const ClassInfo* info = get_class_info(class_name);
    return info ? info->base_name : StringName();
}

bool ClassDB::is_parent_class(const StringName& class_name, const StringName& ancestor) {
    // An unknown class gives false, even when compared with its own name.
    for (const ClassInfo* info = get_class_info(class_name); info; info = info->base) {
        if (info->name == ancestor) return true;
    }
    return false;
}

bool ClassDB::can_instantiate(const StringName& class_name) {
    const ClassInfo* info = get_class_info(class_name);
    return info && info->create;
}

Variant ClassDB::instantiate(const StringName& class_name) {
    const ClassInfo* info = get_class_info(class_name);
    if (!info) {
        push_error(fmt::format("ClassDB::instantiate: the class '{}' is not registered",
                               class_name.str()));
        return {};
    }
    if (!info->create) {
        push_error(fmt::format("ClassDB::instantiate: the class '{}' is abstract", class_name.str()));
        return {};
    }
    // Stays nil unless create returns, because it is assigned inside the guarded call. The
    // registry lock is no longer held when the constructor runs.
    Variant instance;
    // A constructor is library code entered from the engine.
    EngineBoundary::run(fmt::format("{}::{}", class_name.str(), class_name.str()),
                        [&] { instance = info->create(); });
    return instance;
}

std::vector<StringName> ClassDB::get_class_list() {
    ensure_engine_classes();
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.order;
}

// The entry point for the other queries, which makes sure the engine classes exist first. Called
// from inside a registrar, it sees only the classes registered so far. An unknown name gives
// nullptr.
const ClassInfo* ClassDB::get_class_info(const StringName& class_name) {
    ensure_engine_classes();
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return find(r, class_name);
}

const MethodBind* ClassDB::get_method(const StringName& class_name, const StringName& method) {
    for (const ClassInfo* info = get_class_info(class_name); info; info = info->base) {
        auto it = info->method_index.find(method);
        if (it != info->method_index.end()) return it->second;
    }
    return nullptr;
}

bool ClassDB::has_method(const StringName& class_name, const StringName& method,
                         bool no_inheritance) {
    if (!no_inheritance) return get_method(class_name, method) != nullptr;
    const ClassInfo* info = get_class_info(class_name);
    return info && info->method_index.contains(method);
}

namespace {

// The class and its bases, root first (or the class alone).
std::vector<const ClassInfo*> lineage(const ClassInfo* info, bool no_inheritance) {
    // Collected from the class upwards and then reversed: C with base B and root Object is
    // gathered as C, B, Object and returned as Object, B, C. A null info gives an empty chain, so
    // the list functions return nothing for an unknown class.
    std::vector<const ClassInfo*> chain;
    for (; info; info = no_inheritance ? nullptr : info->base) chain.push_back(info);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

}  // namespace

// Shadowed methods are not merged: a name registered by both a base and the class appears twice,
// the base's entry first.
std::vector<MethodInfo> ClassDB::get_method_list(const StringName& class_name, bool no_inheritance) {
    std::vector<MethodInfo> out;
    for (const ClassInfo* info : lineage(get_class_info(class_name), no_inheritance)) {
        for (const auto& bind : info->methods) out.push_back(bind->info());
    }
    return out;
}

// Unlike get_method, this does not stop at the nearest match: a non-virtual method of the same
// name does not hide a virtual one declared further up.
bool ClassDB::has_virtual(const StringName& class_name, const StringName& method) {
    for (const ClassInfo* info = get_class_info(class_name); info; info = info->base) {
        auto it = info->method_index.find(method);
        if (it != info->method_index.end() && it->second->info().is_virtual) return true;
    }
    return false;
}

const PropertyRecord* ClassDB::get_property(const StringName& class_name,
                                            const StringName& property) {
    for (const ClassInfo* info = get_class_info(class_name); info; info = info->base) {
        auto it = info->property_index.find(property);
        // Points into the class's own vector, so it holds only until that class gains another
        // property or is unregistered.
        if (it != info->property_index.end()) return &info->properties[it->second];
    }
    return nullptr;
}

std::vector<PropertyRecord> ClassDB::get_property_list(const StringName& class_name,
                                                       bool no_inheritance) {
    std::vector<PropertyRecord> out;
    for (const ClassInfo* info : lineage(get_class_info(class_name), no_inheritance)) {
        out.insert(out.end(), info->properties.begin(), info->properties.end());
    }
    return out;
}

const SignalInfo* ClassDB::get_signal(const StringName& class_name, const StringName& signal) {
    for (const ClassInfo* info = get_class_info(class_name); info; info = info->base) {
        auto it = info->signal_index.find(signal);
        if (it != info->signal_index.end()) return &info->signals[it->second];
    }
    return nullptr;
}

bool ClassDB::has_signal(const StringName& class_name, const StringName& signal,
                         bool no_inheritance) {
    if (!no_inheritance) return get_signal(class_name, signal) != nullptr;
    const ClassInfo* info = get_class_info(class_name);
    return info && info->signal_index.contains(signal);
}

std::vector<SignalInfo> ClassDB::get_signal_list(const StringName& class_name, bool no_inheritance) {
    std::vector<SignalInfo> out;
    for (const ClassInfo* info : lineage(get_class_info(class_name), no_inheritance)) {
        out.insert(out.end(), info->signals.begin(), info->signals.end());
    }
    return out;
}

void ClassDB::set_registering_library(String library) {
    // Runs before the lock and the new name, so the engine classes are complete by the time an
    // extension registers on top of them.
    ensure_engine_classes();
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.registering_library = std::move(library);
}

void ClassDB::unregister_library_classes(const String& library) {
    // Extension classes registered while no library was set carry an empty name, and an empty
    // argument would remove all of them.
    if (library.empty()) return;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // Names are gathered first, since erasing from the map inside the loop would invalidate the
    // iterator in use.
    std::vector<StringName> doomed;
    for (const auto& [name, info] : r.classes) {
        if (info->api == ClassApi::Extension && info->library == library) doomed.push_back(name);
    }
    // Destroys the ClassInfo together with the method binds it owns, so pointers obtained earlier
    // from get_class_info, get_method, get_property or get_signal for these classes must no longer
    // be used.
    for (const StringName& name : doomed) r.classes.erase(name);
    // Keeps the order list in step with the map; the remaining classes stay in their registration
    // order.
    std::erase_if(r.order, [&](const StringName& n) {
        return std::find(doomed.begin(), doomed.end(), n) != doomed.end();
    });
}

}  // namespace engine
