/*
 * Builds a verifying TLS client context and runs the handshake that turns a connected TCP socket
 * into a TLS stream. The context fixes the protocol range and the trusted roots; the handshake
 * adds the expected server name to its own SSL object, so chain and name are both checked while it
 * runs. Context failures throw, whereas handshake failures come back as a TransportError.
 */
#include "extension/net/transport/tls_client.hpp"

#include <optional>
#include <string>
#include <system_error>

#include <asio/experimental/as_tuple.hpp>
#include <asio/ssl/error.hpp>
#include <asio/use_awaitable.hpp>
#include <fmt/format.h>
#include <openssl/err.h>
#include <openssl/x509v3.h>

#include "extension/net/transport/tls_server_name.hpp"

namespace vx {
namespace {

// OpenSSL reports a rejected chain as "certificate verify failed"; the
// verification result says why, which is what a reader of the text needs.
std::string handshake_error_text(const std::error_code& error, SSL* ssl) {
    // The result stays X509_V_OK when the handshake failed for a reason other than the
    // certificate, and then the plain message is enough.
    const long verify_result = SSL_get_verify_result(ssl);
    if (verify_result != X509_V_OK) {
        return fmt::format("{}: {}", error.message(), X509_verify_cert_error_string(verify_result));
    }
    return error.message();
}

// Must run before the handshake, since SNI travels in the client's first message and the name
// check is part of verification. False means OpenSSL refused a setting.
bool apply_server_name(SSL* ssl, const TlsServerName& name) {
    if (name.kind == TlsServerName::Kind::kIpAddress) {
        return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), name.text.c_str()) == 1;
    }
    // Only the certificate's DNS names count, never its subject's common
    // name, and a wildcard must be a whole label.
    SSL_set_hostflags(ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS | X509_CHECK_FLAG_NEVER_CHECK_SUBJECT);
    // Two separate settings: the first only tells the server which name is wanted, the second
    // makes verification fail on a certificate for another name.
    return SSL_set_tlsext_host_name(ssl, name.text.c_str()) == 1 && SSL_set1_host(ssl, name.text.c_str()) == 1;
}

}  // namespace

asio::ssl::context make_tls_client_context(const TrustAnchors& anchors) {
    asio::ssl::context context(asio::ssl::context::tls_client);
    SSL_CTX* ctx = context.native_handle();
    if (SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION) != 1 ||
        SSL_CTX_set_max_proto_version(ctx, TLS1_3_VERSION) != 1 || anchors.store() == nullptr) {
        throw std::system_error(static_cast<int>(ERR_get_error()), asio::error::get_ssl_category(),
                                "TLS client configuration");
    }
    // Replaces the context's own store, so no other roots count. The context takes its own
    // reference and does not depend on the lifetime of the anchors.
    SSL_CTX_set1_cert_store(ctx, anchors.store());
    // Without this a client handshake would go on even with a chain that fails verification.
    context.set_verify_mode(asio::ssl::verify_peer);
    return context;
}

asio::awaitable<std::variant<TlsStream, TransportError>> tls_handshake(asio::ip::tcp::socket socket,
                                                                       std::string_view host,
                                                                       asio::ssl::context& context) {
    using Result = std::variant<TlsStream, TransportError>;
    const std::optional<TlsServerName> name = TlsServerName::parse(host);
    if (!name) co_return Result(TransportError{kInvalidDnsNameText});

    // The stream now owns the socket, so each failure return below also closes the connection.
    TlsStream stream(std::move(socket), context);
    if (!apply_server_name(stream.native_handle(), *name)) {
        ERR_clear_error();
        co_return Result(TransportError{kInvalidDnsNameText});
    }
    auto [error] = co_await stream.async_handshake(asio::ssl::stream_base::client, asio::experimental::as_tuple(asio::use_awaitable));
    if (error) {
        std::string text = handshake_error_text(error, stream.native_handle());
        // OpenSSL's error queue belongs to the thread, not the connection; leftovers could be
        // taken for the error of another connection on this thread.
        ERR_clear_error();
        co_return Result(TransportError{std::move(text)});
    }
    co_return Result(std::move(stream));
}

}  // namespace vx
