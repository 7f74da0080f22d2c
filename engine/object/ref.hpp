#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "engine/object/ref_counted.hpp"

namespace engine {

// A counted reference to a RefCounted object; the object is destroyed when
// its last Ref (or Variant) goes. A null Ref holds nothing.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    // Takes a reference to an existing object (which may already be
    // referenced elsewhere).
    explicit Ref(T* object) { acquire(object); }
    Ref(const Ref& other) { acquire(other.ptr_); }
    Ref(Ref&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    template <class U>
        requires std::derived_from<U, T>
    Ref(const Ref<U>& other) {  // NOLINT(google-explicit-constructor)
        acquire(other.ptr());
    }
    Ref& operator=(Ref other) noexcept {
        std::swap(ptr_, other.ptr_);
        return *this;
    }
    ~Ref() { release(); }

    T* ptr() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    bool is_valid() const { return ptr_ != nullptr; }
    bool is_null() const { return ptr_ == nullptr; }
    explicit operator bool() const { return ptr_ != nullptr; }
    void unref() { release(); }
    bool operator==(const Ref& other) const { return ptr_ == other.ptr_; }

    // A Ref of another class to the same object, null when it is not a U.
    template <class U>
    Ref<U> cast() const {
        return Ref<U>(dynamic_cast<U*>(ptr_));
    }

private:
    void acquire(T* object) {
        ptr_ = object;
        if (ptr_) static_cast<const RefCounted*>(ptr_)->reference();
    }
    void release() {
        T* old = std::exchange(ptr_, nullptr);
        if (old && static_cast<const RefCounted*>(old)->unreference()) {
            std::unique_ptr<const RefCounted> last(static_cast<const RefCounted*>(old));
        }
    }

    T* ptr_ = nullptr;
};

// Creates a reference-counted object.
template <class T, class... Args>
    requires std::derived_from<T, RefCounted>
Ref<T> make_ref(Args&&... args) {
    return Ref<T>(std::make_unique<T>(std::forward<Args>(args)...).release());
}

// Refs at the engine boundary: nil is a null Ref; otherwise an object of
// class T.
template <class T>
struct VariantCaster<Ref<T>> {
    static constexpr Variant::Type type = Variant::OBJECT;
    static const char* doc_type() { return T::get_class_static().c_str(); }
    static StringName class_hint() { return T::get_class_static(); }
    static bool from(const Variant& v, Ref<T>& out, std::string& why, bool call_argument) {
        T* object = nullptr;
        if (!VariantCaster<T*>::from(v, object, why, call_argument)) return false;
        out = Ref<T>(object);
        return true;
    }
    static Variant to(const Ref<T>& ref) { return Variant(static_cast<const Object*>(ref.ptr())); }
};

}  // namespace engine
