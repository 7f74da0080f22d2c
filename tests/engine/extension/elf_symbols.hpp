#pragma once

#include <string>
#include <vector>

namespace enginetest {

// The names a shared library exports: the defined global and weak symbols of
// its dynamic symbol table with default visibility. Empty when the file is
// not a readable 64-bit ELF file.
std::vector<std::string> exported_symbols(const std::string& path);

}  // namespace enginetest
