#pragma once

#include <cstdint>
#include <vector>

#include "engine/variant/color.hpp"
#include "engine/variant/string.hpp"
#include "engine/variant/vector2.hpp"

namespace engine {

// The packed arrays: contiguous lists of one element type with value
// semantics. A Variant holding one keeps its own copy.
using PackedByteArray = std::vector<std::uint8_t>;
using PackedInt32Array = std::vector<std::int32_t>;
using PackedInt64Array = std::vector<std::int64_t>;
using PackedFloat32Array = std::vector<float>;
using PackedFloat64Array = std::vector<double>;
using PackedStringArray = std::vector<String>;
using PackedVector2Array = std::vector<Vector2>;
using PackedColorArray = std::vector<Color>;

}  // namespace engine
