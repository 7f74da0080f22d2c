#pragma once

#include <stdexcept>

#include "engine/object/object.hpp"

namespace engine {

// Raised when code asks for a borrow that the instance cannot give (it is
// inside a non-const call, or inside any call for an exclusive borrow).
// Inside an engine call the boundary reports it.
class BorrowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One borrow of an instance for the duration of a scope: shared for const
// access (several may coexist) or exclusive for mutation (alone). acquired()
// tells whether the borrow was granted; an ungranted guard does nothing.
class BorrowGuard {
public:
    enum class Mode { Shared, Exclusive };

    BorrowGuard(const Object& object, Mode mode);
    ~BorrowGuard();
    BorrowGuard(const BorrowGuard&) = delete;
    BorrowGuard& operator=(const BorrowGuard&) = delete;

    bool acquired() const { return object_ != nullptr; }

private:
    const Object* object_ = nullptr;
    Mode mode_;
};

// Typed access to an instance under a borrow, for code that calls another
// extension object directly ("borrow the world for writing"):
//   auto world = engine::borrow_mut(*world_node);   // throws BorrowError when busy
//   world->add_ship(...);
template <class T>
class Borrowed {
public:
    Borrowed(T& object, BorrowGuard::Mode mode) : object_(object), guard_(object, mode) {
        if (!guard_.acquired()) {
            throw BorrowError(object.get_class().str() + " is already borrowed by a call in progress");
        }
    }
    T* operator->() const { return &object_; }
    T& operator*() const { return object_; }

private:
    T& object_;
    BorrowGuard guard_;
};

template <class T>
Borrowed<T> borrow_mut(T& object) {
    return Borrowed<T>(object, BorrowGuard::Mode::Exclusive);
}
template <class T>
Borrowed<const T> borrow(const T& object) {
    return Borrowed<const T>(object, BorrowGuard::Mode::Shared);
}

}  // namespace engine
