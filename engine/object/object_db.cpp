#include "engine/object/object_db.hpp"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/object/object.hpp"

namespace engine {

namespace {

struct Table {
    std::mutex mutex;
    std::uint64_t next_id = 1;
    std::unordered_map<ObjectId, Object*> live;
    std::unordered_map<ObjectId, std::unique_ptr<Object>> owned;
};

// Never destroyed: objects may still leave the table during process exit.
Table& table() {
    static Table* t = new Table();
    return *t;
}

}  // namespace

ObjectId ObjectDB::add(Object* object) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    ObjectId id(t.next_id++);
    t.live.emplace(id, object);
    return id;
}

void ObjectDB::remove(ObjectId id) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    t.live.erase(id);
    // An owned object destroyed by other means (it should not be) must not
    // be destroyed a second time.
    if (auto it = t.owned.find(id); it != t.owned.end()) {
        static_cast<void>(it->second.release());
        t.owned.erase(it);
    }
}

Object* ObjectDB::get_instance(ObjectId id) {
    if (id.is_null()) return nullptr;
    Table& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.live.find(id);
    return it == t.live.end() ? nullptr : it->second;
}

std::size_t ObjectDB::instance_count() {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    return t.live.size();
}

void ObjectDB::for_each(const std::function<void(Object&)>& f) {
    std::vector<Object*> objects;
    {
        Table& t = table();
        std::lock_guard lock(t.mutex);
        objects.reserve(t.live.size());
        for (const auto& [id, object] : t.live) objects.push_back(object);
    }
    for (Object* object : objects) f(*object);
}

void ObjectDB::adopt(std::unique_ptr<Object> object) {
    if (!object) return;
    Table& t = table();
    std::lock_guard lock(t.mutex);
    ObjectId id = object->get_instance_id();
    t.owned.emplace(id, std::move(object));
}

bool ObjectDB::owns(ObjectId id) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    return t.owned.contains(id);
}

std::unique_ptr<Object> ObjectDB::release(ObjectId id) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.owned.find(id);
    if (it == t.owned.end()) return nullptr;
    std::unique_ptr<Object> object = std::move(it->second);
    t.owned.erase(it);
    return object;
}

void ObjectDB::free_all() {
    // Newest first, one at a time: freeing one object may free others.
    for (;;) {
        ObjectId newest;
        {
            Table& t = table();
            std::lock_guard lock(t.mutex);
            for (const auto& [id, object] : t.owned) newest = std::max(newest, id);
        }
        if (newest.is_null()) return;
        Object* object = get_instance(newest);
        if (object && object->borrow_state() == 0) {
            object->free();
        } else {
            // Not freeable now (inside a call of its own): give it up rather
            // than loop.
            std::unique_ptr<Object> leaked = release(newest);
            static_cast<void>(leaked.release());
        }
    }
}

}  // namespace engine
