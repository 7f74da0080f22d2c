/*
 * Appends the values that can take several bytes, laying out each run first and adding it to the
 * buffer in one insert.
 */
#include "core/protocol/wire_writer.hpp"

namespace vx {

WireWriter::WireWriter(std::vector<std::uint8_t> buffer) : buffer_(std::move(buffer)) {
    buffer_.clear();
}

void WireWriter::write_long_varint(std::uint64_t value) {
    // Ten bytes always suffice: 64 bits in groups of seven.
    std::uint8_t scratch[10];
    std::size_t n = 0;
    while (value >= 0x80) {
        // Low seven bits go first, the top bit marking that more follow: 300 becomes AC 02.
        scratch[n++] = static_cast<std::uint8_t>(value | 0x80);
        value >>= 7;
    }
    scratch[n++] = static_cast<std::uint8_t>(value);
    buffer_.insert(buffer_.end(), scratch, scratch + n);
}

void WireWriter::write_f32(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    // Shifts fix the byte order whatever the host's own is.
    const std::uint8_t le[4] = {
        static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
        static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
    buffer_.insert(buffer_.end(), le, le + 4);
}

void WireWriter::write_string(std::string_view text) {
    // Counts bytes, not characters; no terminator is written.
    write_count(text.size());
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    buffer_.insert(buffer_.end(), data, data + text.size());
}

void WireWriter::write_bytes(std::span<const std::uint8_t> bytes) {
    write_count(bytes.size());
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

}  // namespace vx
