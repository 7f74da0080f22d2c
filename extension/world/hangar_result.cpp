#include "extension/world/hangar_result.hpp"

#include <utility>

namespace vx {

int HangarResult::number() const {
    // Alternatives after Empty are declared in number order from 2.
    return is_empty() ? kEmptyNumber : static_cast<int>(value.index()) + 1;
}

HangarResult HangarResult::take() {
    HangarResult taken;
    taken.value = std::exchange(value, Empty{});
    return taken;
}

}  // namespace vx
