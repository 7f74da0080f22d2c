/*
 * Formats ship figures for the hangar screen and filters, sorts and pages its purchase cards,
 * keeping no state between calls. Both text builders send their float figures through
 * format_rounded, so the two views round alike.
 */
#include "extension/ui/ui_controller/hangar_cards.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "extension/ui/hud_text.hpp"

namespace vx {

std::string format_rounded(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0.0f ? "-inf" : "inf";
    // std::round rounds halves away from zero; fmt's own "{:.0f}" would
    // round them to even and keep the sign of a negative that rounds to 0.
    double whole = std::round(static_cast<double>(value));
    // Negative zero compares equal to 0.0, so this replaces the -0.0 that rounding -0.3 gives with
    // a plain zero.
    if (whole == 0.0) whole = 0.0;
    return fmt::format("{:.0f}", whole);
}

// The factor is 180 divided by pi, so a turn rate of 2 gives about 114.6 degrees.
float card_rotation_degrees(const ShipCard& card) { return card.turn_rate * 57.29578f; }

std::string ship_card_figures(const ShipCard& card) {
    return fmt::format(
        "Hard Points: {}\nRotation: {} deg/s\nMax Speed: {}/sec\nAft. Speed: {}/sec\nAcceleration: {}/sec\n"
        "Max Structure: {}\nMax Cargo: {}\nTurrets: {}\nTop Weapon: {}\nMax Shield: {}\nMax Energy: {}\n"
        "Max Charge Rate: {}",
        card.gun_slots, format_rounded(card_rotation_degrees(card)), format_rounded(card.max_velocity),
        format_rounded(card.afterburner_speed), format_rounded(card.acceleration),
        format_rounded(card.max_structure), card.cargo_slots, card.turret_slots, card.top_weapon,
        format_rounded(card.max_shield), format_rounded(card.max_energy), format_rounded(card.max_charge_rate));
}

std::string hangar_slot_value_text(std::int64_t value, const ShipCard& card) {
    return fmt::format("Value: ${}\nStructure: {}\nShield: {}\nGuns: {} | Turrets: {}", format_thousands(value),
                       format_rounded(card.max_structure), format_rounded(card.max_shield), card.gun_slots,
                       card.turret_slots);
}

void filter_ship_cards_by_class(std::vector<ShipCard>& cards, bool capital) {
    // The filter tests for equality, so a capital byte other than 0 or 1 fits neither class.
    const std::uint8_t wanted = capital ? 1 : 0;
    std::erase_if(cards, [wanted](const ShipCard& card) { return card.capital != wanted; });
}

// The list is taken by value, so filtering and sorting leave the caller's copy alone.
std::vector<ShipCard> purchase_cards_for_class(std::vector<ShipCard> cards, bool capital) {
    filter_ship_cards_by_class(cards, capital);
    std::stable_sort(cards.begin(), cards.end(),
                     [](const ShipCard& a, const ShipCard& b) { return a.price < b.price; });
    return cards;
}

// Rounds up: 7 cards give 2 + 1 = 3 pages, 6 give 2, and none give 0.
std::uint64_t card_page_count(std::uint64_t card_count) { return card_count / 3 + (card_count % 3 != 0 ? 1 : 0); }

}  // namespace vx
