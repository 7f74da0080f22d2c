#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "extension/world/ship_card.hpp"

namespace vx {

// The hangar screen's texts and card list rules, kept apart from its nodes
// so the purchase cards and the slot view format a ship the same way.

// A float as a whole number, rounded half away from zero (2.5 gives 3,
// -2.5 gives -3). A value that rounds to zero prints "0", never "-0"; NaN
// and the infinities print as "nan", "inf" and "-inf".
std::string format_rounded(float value);

// The turn rate in degrees per second, as a 32-bit product.
float card_rotation_degrees(const ShipCard& card);

// The twelve lines of figures under a purchase card's title.
std::string ship_card_figures(const ShipCard& card);

// The slot view's figures of an occupied slot worth `value`.
std::string hangar_slot_value_text(std::int64_t value, const ShipCard& card);

// Keeps, in place and in order, the cards whose capital byte equals
// `capital` (1 for the capital-ship slot, 0 for fighters).
void filter_ship_cards_by_class(std::vector<ShipCard>& cards, bool capital);

// The purchase list of one slot class: the matching cards in ascending
// price, cards of equal price in the order given.
std::vector<ShipCard> purchase_cards_for_class(std::vector<ShipCard> cards, bool capital);

// Pages of three cards needed for `card_count` cards.
std::uint64_t card_page_count(std::uint64_t card_count);

}  // namespace vx
