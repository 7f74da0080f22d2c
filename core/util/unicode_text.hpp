#pragma once

#include <string>
#include <string_view>

namespace vx {

// Unicode upper-casing and case-insensitive name matching, shared by
// everything that compares player names: the full case mapping of the
// locale-independent root locale, so "straße" upper-cases to "STRASSE" and
// the result does not depend on the machine's language settings.
//
// Input is UTF-8; invalid sequences are taken as U+FFFD, so any bytes give
// a result and never throw.
std::string unicode_upper(std::string_view utf8);

// Whether the two names are equal once both are upper-cased as above.
bool equal_ignoring_case(std::string_view a, std::string_view b);

}  // namespace vx
