#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// The instance id of an object: unique for the life of the process and never
// reused, so an id kept after its object was freed can only resolve to
// nothing. 0 is no object.
class ObjectId {
public:
    constexpr ObjectId() = default;
    constexpr explicit ObjectId(std::uint64_t value) : value_(value) {}

    constexpr std::uint64_t value() const { return value_; }
    constexpr bool is_valid() const { return value_ != 0; }
    constexpr bool is_null() const { return value_ == 0; }
    constexpr explicit operator bool() const { return value_ != 0; }
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr auto operator<=>(const ObjectId&) const = default;

private:
    std::uint64_t value_ = 0;
};

}  // namespace engine

template <>
struct std::hash<engine::ObjectId> {
    std::size_t operator()(engine::ObjectId id) const noexcept {
        return std::hash<std::uint64_t>{}(id.value());
    }
};
