#pragma once

#include <cstdint>
#include <string_view>

namespace vx {

// Whether a ship is hidden, as the `cloak` text of a position report says
// it. Cloaked wins over stealthed when both hold.
enum class CloakStatus : std::uint8_t { None, Stealthed, Cloaked };

// The text the client sends: "C" cloaked, "S" stealthed, "" otherwise.
std::string_view cloak_status_text(CloakStatus status);

// How a received text reads: any "C" or "1" means cloaked, otherwise any
// "S" means stealthed, otherwise neither. Other clients are not strict about
// the form, hence the search rather than a comparison.
CloakStatus cloak_status_from_text(std::string_view text);

}  // namespace vx
