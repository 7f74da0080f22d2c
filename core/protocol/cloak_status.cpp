/*
 * Turns a cloak status into report text and back, reading more loosely than it writes.
 */
#include "core/protocol/cloak_status.hpp"

namespace vx {

std::string_view cloak_status_text(CloakStatus status) {
    switch (status) {
        case CloakStatus::Cloaked:
            return "C";
        case CloakStatus::Stealthed:
            return "S";
        case CloakStatus::None:
            break;
    }
    return "";
}

CloakStatus cloak_status_from_text(std::string_view text) {
    // Tested before the "S" search so that "SC" reads as cloaked, not stealthed.
    if (text.find_first_of("C1") != std::string_view::npos) return CloakStatus::Cloaked;
    if (text.find('S') != std::string_view::npos) return CloakStatus::Stealthed;
    return CloakStatus::None;
}

}  // namespace vx
