#include "support/net/tls_server_context.hpp"

#include <stdexcept>
#include <string>

namespace vx::test {
namespace {

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test server TLS: ") + what);
}

}  // namespace

SslCtxPtr make_tls_server_context(const TestServerTls& tls) {
    check(tls.certificate != nullptr, "TLS needs a certificate");
    SslCtxPtr ctx(SSL_CTX_new(TLS_server_method()));
    check(ctx != nullptr, "SSL_CTX_new");
    if (tls.min_version != 0 || (tls.max_version != 0 && tls.max_version < TLS1_2_VERSION)) {
        SSL_CTX_set_security_level(ctx.get(), 0);
        check(SSL_CTX_set_cipher_list(ctx.get(), "DEFAULT:@SECLEVEL=0") == 1, "cipher list");
    }
    if (tls.min_version != 0) check(SSL_CTX_set_min_proto_version(ctx.get(), tls.min_version) == 1, "min version");
    if (tls.max_version != 0) check(SSL_CTX_set_max_proto_version(ctx.get(), tls.max_version) == 1, "max version");
    check(SSL_CTX_use_certificate(ctx.get(), tls.certificate->x509()) == 1, "certificate");
    check(SSL_CTX_use_PrivateKey(ctx.get(), tls.certificate->key()) == 1, "private key");
    SSL_CTX_set_options(ctx.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
    return ctx;
}

}  // namespace vx::test
