#pragma once

#include <span>
#include <string_view>

namespace vx {

// The built-in public root certificate authorities, one PEM text each. The
// list is generated into the build from the Mozilla root bundle; nothing at
// run time looks at the operating system's certificate store.
std::span<const std::string_view> builtin_root_certificates();

}  // namespace vx
