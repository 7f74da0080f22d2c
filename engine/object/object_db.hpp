#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "engine/object/object_id.hpp"

namespace engine {

class Object;

// The table of every live object by instance id. Each object enters it when
// constructed and leaves it when destroyed, so an id resolves to its object
// exactly while the object exists: this is what weak handles, Variants and
// signal connections rely on. The table also owns the objects created with
// make_object<T>(), which live until Object::free() (or free_all()).
// Reference-counted objects and objects on the stack or in a unique_ptr are
// only listed, never owned. Safe to use from any thread.
class ObjectDB {
public:
    // The live object with that id, or nullptr.
    static Object* get_instance(ObjectId id);
    static bool is_alive(ObjectId id) { return get_instance(id) != nullptr; }
    static std::size_t instance_count();
    // Calls f for every live object; f must not create or destroy objects.
    static void for_each(const std::function<void(Object&)>& f);
    // Frees every object the table owns (shutdown, test teardown), newest
    // first.
    static void free_all();

    // Takes ownership of a new object (make_object does this).
    static void adopt(std::unique_ptr<Object> object);
    static bool owns(ObjectId id);
    // Gives up ownership of an owned object; nullptr when it is not owned.
    static std::unique_ptr<Object> release(ObjectId id);

private:
    friend class Object;
    static ObjectId add(Object* object);
    static void remove(ObjectId id);
};

}  // namespace engine
