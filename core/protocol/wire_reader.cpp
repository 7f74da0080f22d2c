#include "core/protocol/wire_reader.hpp"

#include "core/protocol/utf8.hpp"

namespace vx {

WireResult<std::span<const std::uint8_t>> WireReader::read_length_prefixed() {
    auto length = read_count();
    if (!length) return length.error();
    if (*length > remaining()) return WireError::Kind::UnexpectedEnd;
    const std::span<const std::uint8_t> run(pos_, static_cast<std::size_t>(*length));
    pos_ += run.size();
    return run;
}

WireStatus WireReader::read_string_into(std::string& out) {
    auto run = read_length_prefixed();
    if (!run) return run.error();
    if (!is_valid_utf8(*run)) return WireError::Kind::BadUtf8;
    out.assign(reinterpret_cast<const char*>(run->data()), run->size());
    return {};
}

WireStatus WireReader::read_bytes_into(std::vector<std::uint8_t>& out) {
    // Raw bytes carry no rule of their own: a count beyond the input can
    // only end in UnexpectedEnd, so it is reported before anything is copied.
    auto run = read_length_prefixed();
    if (!run) return run.error();
    out.assign(run->begin(), run->end());
    return {};
}

WireResult<std::string> WireReader::read_string() {
    std::string out;
    if (auto status = read_string_into(out); !status) return status.error();
    return out;
}

WireResult<std::vector<std::uint8_t>> WireReader::read_bytes() {
    std::vector<std::uint8_t> out;
    if (auto status = read_bytes_into(out); !status) return status.error();
    return out;
}

}  // namespace vx
