/*
 * Loads a file into memory and walks its ELF section headers to the dynamic symbol table, then
 * takes each kept symbol's name from the linked string table. Structures are read through read_at,
 * which checks them against the file size. One read out of bounds gives up the whole result, so a
 * damaged file yields an empty list rather than a partial one.
 */
#include "tests/engine/extension/elf_symbols.hpp"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace enginetest {

namespace {

template <class T>
bool read_at(const std::vector<char>& file, std::size_t offset, T& out) {
    // Comparing the remaining bytes cannot wrap around, while offset + sizeof(T) could for a huge
    // offset.
    if (offset > file.size() || file.size() - offset < sizeof(T)) return false;
    // Copied, because the offset need not be aligned for T.
    std::memcpy(&out, file.data() + offset, sizeof(T));
    return true;
}

}  // namespace

std::vector<std::string> exported_symbols(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // cannot be opened gives an empty vector, which fails the header read.
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Elf64_Ehdr header;
    if (!read_at(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64) {
        return {};
    }
    std::vector<std::string> names;
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section;
        if (!read_at(file, header.e_shoff + i * header.e_shentsize, section)) return {};
        if (section.sh_type != SHT_DYNSYM || section.sh_entsize == 0) continue;
        Elf64_Shdr strings;
        // For a symbol table, sh_link is the section index of its string table.
        if (!read_at(file, header.e_shoff + section.sh_link * header.e_shentsize, strings)) return {};
        for (std::size_t s = 0; s < section.sh_size / section.sh_entsize; ++s) {
            Elf64_Sym symbol;
            if (!read_at(file, section.sh_offset + s * section.sh_entsize, symbol)) return {};
            unsigned bind = ELF64_ST_BIND(symbol.st_info);
            // An undefined entry is an import, and a local or hidden one is not visible to other
            // libraries.
            if (symbol.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK) ||
                ELF64_ST_VISIBILITY(symbol.st_other) != STV_DEFAULT) {
                continue;
            }
            std::size_t at = strings.sh_offset + symbol.st_name;
            if (at >= file.size()) return {};
            // The length is capped at the end of the file, in case the name has no terminator.
            names.emplace_back(file.data() + at, strnlen(file.data() + at, file.size() - at));
        }
    }
    return names;
}

}  // namespace enginetest
