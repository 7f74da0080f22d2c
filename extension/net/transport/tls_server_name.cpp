/*
 * Decides how a host is to be verified: text that parses as an IP address becomes an address, and
 * the rest must pass the DNS name rules or yields nothing. The address test comes first because
 * the name rules alone would not recognise IPv6 text.
 */
#include "extension/net/transport/tls_server_name.hpp"

#include <algorithm>

#include <asio/ip/address.hpp>

namespace vx {
namespace {

bool is_label_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Takes one label per round from the front. "a..b" fails in the second round, where the label
// before the dot is empty.
bool is_dns_name(std::string_view name) {
    if (name.empty() || name.size() > 253) return false;
    std::string_view last_label;
    while (!name.empty()) {
        const auto dot = name.find('.');
        const std::string_view label = name.substr(0, dot);
        if (label.empty() || label.size() > 63) return false;
        if (label.front() == '-' || label.back() == '-') return false;
        if (!std::ranges::all_of(label, is_label_char)) return false;
        last_label = label;
        if (dot == std::string_view::npos) break;
        name.remove_prefix(dot + 1);
        if (name.empty()) return false;  // an empty label after a dot
    }
    return !std::ranges::all_of(last_label, is_digit);
}

}  // namespace

std::optional<TlsServerName> TlsServerName::parse(std::string_view host) {
    std::error_code error;
    const auto address = asio::ip::make_address(std::string(host), error);
    if (!error) return TlsServerName{Kind::kIpAddress, address.to_string()};

    std::string_view name = host;
    // Only one dot is dropped: "a.b.." becomes "a.b.", which is_dns_name still rejects.
    if (!name.empty() && name.back() == '.') name.remove_suffix(1);
    if (!is_dns_name(name)) return std::nullopt;
    return TlsServerName{Kind::kDnsName, std::string(name)};
}

}  // namespace vx
