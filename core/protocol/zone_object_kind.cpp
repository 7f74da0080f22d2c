/*
 * Looks up the held alternative's name and destination.
 */
#include "core/protocol/zone_object_kind.hpp"

#include "core/protocol/wire_text.hpp"

namespace vx {

std::string_view ZoneObjectKind::type_text() const {
    return wire_variant_name(value);
}

std::string_view ZoneObjectKind::destination() const {
    const auto* nav = std::get_if<NavPoint>(&value);
    // The view borrows the string inside `value` and dangles once that is replaced.
    return nav ? std::string_view(nav->destination) : std::string_view();
}

}  // namespace vx
