// VxWorld: the cache of the last price list each station sent, read by the
// docked trade screens without waiting for the server.

#include <cstdint>
#include <string>
#include <utility>

#include "engine/object/class_builder.hpp"
#include "extension/world/world.hpp"

namespace vx {

void VxWorld::apply_trade_prices(std::int64_t station_id,
                                 std::vector<std::pair<std::string, std::int64_t>> prices) {
    const auto first = trade_prices.lower_bound({station_id, std::string()});
    auto last = first;
    while (last != trade_prices.end() && last->first.first == station_id) ++last;
    trade_prices.erase(first, last);
    for (auto& [good, price] : prices) {
        trade_prices.insert_or_assign({station_id, std::move(good)}, price);
    }
}

std::int64_t VxWorld::trade_price(std::int64_t station_id, const engine::String& trade_good_id) const {
    const auto found = trade_prices.find({station_id, trade_good_id});
    return found == trade_prices.end() ? 0 : found->second;
}

void VxWorld::bind_trade_methods(engine::ClassBuilder<VxWorld>& c) {
    c.method("trade_price", &VxWorld::trade_price, {"station_id", "trade_good_id"})
        .doc("Cached trade price for [code](station_id, trade_good_id)[/code] — 0 if unknown.");
}

}  // namespace vx
