#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx {

// The name a TLS connection verifies the server's certificate against: an IP
// address literal (checked as an address, no SNI sent) or a DNS name (sent
// as SNI and matched against the certificate's DNS names).
struct TlsServerName {
    enum class Kind { kIpAddress, kDnsName };

    Kind kind = Kind::kDnsName;
    // The address in canonical text form, or the DNS name without a trailing dot.
    std::string text;

    // Nothing when the host is neither an IP address literal nor a valid DNS
    // name: labels of 1 to 63 letters, digits, '-' (not first or last) or
    // '_', at most 253 characters in all, a last label that is not all
    // digits (so "127.1" is no name), at most one trailing dot.
    static std::optional<TlsServerName> parse(std::string_view host);
};

// The error text of a host that is neither.
inline constexpr const char* kInvalidDnsNameText = "invalid dns name";

}  // namespace vx
