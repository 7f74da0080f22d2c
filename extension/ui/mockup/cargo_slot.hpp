#pragma once

#include <cstdint>
#include <string>

namespace vx {

// One record of the mock-up's cargo hold: an item key and a quantity. The
// empty key marks a free record, which holds quantity 0.
struct CargoSlot {
    std::string item_id;
    std::int32_t quantity = 0;

    bool is_free() const { return item_id.empty(); }
};

}  // namespace vx
