#pragma once

#include <concepts>
#include <stdexcept>

#include "engine/object/object.hpp"

namespace engine {

// Raised when a handle is dereferenced after its object was freed; inside an
// engine call the boundary reports it instead of the process crashing.
class FreedObjectError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A weak handle to an object of class T: it never keeps the object alive and
// tells whether the object still exists. Use it for every node or object
// kept across frames. get() gives nullptr once the object is freed. T may be
// incomplete where the handle is declared.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(const T* object) : id_(object ? object->get_instance_id() : ObjectId{}) {}  // NOLINT
    explicit Handle(ObjectId id) : id_(id) {}

    // The object while it exists and is a T, otherwise nullptr.
    T* get() const {
        static_assert(std::derived_from<T, Object>, "handles refer to engine objects");
        return dynamic_cast<T*>(ObjectDB::get_instance(id_));
    }
    bool is_alive() const { return get() != nullptr; }
    explicit operator bool() const { return is_alive(); }
    // The object; throws FreedObjectError when it is gone.
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* object = get();
        if (!object) throw FreedObjectError("the object behind a handle was freed");
        return *object;
    }

    ObjectId id() const { return id_; }
    bool is_null() const { return id_.is_null(); }
    void reset() { id_ = ObjectId{}; }
    bool operator==(const Handle& other) const { return id_ == other.id_; }

private:
    ObjectId id_;
};

}  // namespace engine
