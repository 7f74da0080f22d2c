#pragma once

#include <atomic>
#include <cstdint>

#include "engine/object/object.hpp"

namespace engine {

// An object that lives while references to it exist: resources, input
// events, tweens. Ref<T> and Variants holding it count as references; the
// last one to go destroys it.
class RefCounted : public Object {
    VX_CLASS(RefCounted, Object)

public:
    RefCounted() = default;

    // Adds a reference.
    void reference() const { count_.fetch_add(1, std::memory_order_relaxed); }
    // Drops a reference; true when it was the last one (the caller then
    // destroys the object).
    bool unreference() const { return count_.fetch_sub(1, std::memory_order_acq_rel) == 1; }
    std::int32_t get_reference_count() const { return count_.load(std::memory_order_relaxed); }

    static void _bind_methods(ClassBuilder<RefCounted>& c);

private:
    mutable std::atomic<std::int32_t> count_{0};
};

}  // namespace engine
