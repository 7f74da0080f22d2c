#pragma once

#include <string>

namespace engine {

// Engine strings are UTF-8 text held in a plain std::string: extension code
// formats and compares them with the standard library and fmt directly.
using String = std::string;

}  // namespace engine
