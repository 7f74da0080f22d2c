#pragma once

#include <string>
#include <string_view>

namespace vx {

// Makes text from outside the client (another player's name or message)
// safe to insert into BBCode: each "[" becomes "[lb]", so the text shows as
// typed and can open no tag. Everything else is kept byte for byte.
std::string escape_bbcode(std::string_view text);

}  // namespace vx
