/*
 * Makes throwaway X.509 certificates with OpenSSL for TLS tests. A CA object creates its root
 * once, on construction, and signs the certificates it issues with that root's key; a self-signed
 * certificate uses its own key instead. All of them go through make_certificate, which fills in
 * the fields, adds the extensions and signs. Each certificate gets a new P-256 key, and a failed
 * OpenSSL step is thrown as a runtime_error.
 */
#include "support/net/test_ca.hpp"

#include <atomic>
#include <stdexcept>

#include <openssl/ec.h>
#include <openssl/x509v3.h>

namespace vx::test {
namespace {

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

EvpPkeyPtr make_key() {
    EvpPkeyPtr key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key generation");
    return key;
}

void add_extension(X509* cert, X509V3_CTX* ctx, int nid, const std::string& value) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, ctx, nid, value.c_str());
    check(ext != nullptr, "extension");
    // X509_add_ext stores a copy, so the local extension is freed here whatever the result. The
    // check waits until after the free so that a throw does not leak it.
    const int added = X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
    check(added == 1, "add extension");
}

std::string alt_names(const CertificateRequest& request) {
    std::string names;
    for (const auto& dns : request.dns_names) names += (names.empty() ? "DNS:" : ",DNS:") + dns;
    for (const auto& ip : request.ip_addresses) names += (names.empty() ? "IP:" : ",IP:") + ip;
    return names;
}

// Issued by `issuer` (with `issuer_key`), or self-signed when issuer is null.
X509Ptr make_certificate(EVP_PKEY* key, const std::string& common_name, bool is_ca, const CertificateRequest& request,
                         X509* issuer, EVP_PKEY* issuer_key) {
    // Shared by all calls and atomic, so certificates made on different threads in one process
    // still get distinct serials, starting at 1000.
    static std::atomic<std::uint64_t> next_serial{1000};
    X509Ptr cert(X509_new());
    check(cert != nullptr, "allocation");
    X509* x = cert.get();
    check(X509_set_version(x, X509_VERSION_3) == 1, "version");
    check(ASN1_INTEGER_set_uint64(X509_get_serialNumber(x), next_serial++) == 1, "serial");
    // Both limits are offsets in seconds from the current time, so a negative value lies in the
    // past and can produce an already expired certificate.
    check(X509_gmtime_adj(X509_getm_notBefore(x), static_cast<long>(request.valid_from.count())) != nullptr, "not before");
    check(X509_gmtime_adj(X509_getm_notAfter(x), static_cast<long>(request.valid_until.count())) != nullptr, "not after");
    check(X509_set_pubkey(x, key) == 1, "public key");
    X509_NAME* name = X509_get_subject_name(x);
    check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                     reinterpret_cast<const unsigned char*>(common_name.c_str()), -1, -1, 0) == 1,
          "subject");
    // The subject must be filled in by now, because a self-signed certificate copies its own
    // subject as the issuer.
    check(X509_set_issuer_name(x, issuer != nullptr ? X509_get_subject_name(issuer) : name) == 1, "issuer");

    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer != nullptr ? issuer : x, x, nullptr, nullptr, 0);
    // Hashes the public key, so the key has to be set before this. The root's identifier is also
    // what the authority key identifier of an issued certificate is taken from.
    add_extension(x, &ctx, NID_subject_key_identifier, "hash");
    if (is_ca) {
        add_extension(x, &ctx, NID_basic_constraints, "critical,CA:TRUE");
        add_extension(x, &ctx, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        add_extension(x, &ctx, NID_basic_constraints, "critical,CA:FALSE");
        add_extension(x, &ctx, NID_key_usage, "critical,digitalSignature");
        add_extension(x, &ctx, NID_ext_key_usage, "serverAuth");
        add_extension(x, &ctx, NID_authority_key_identifier, "keyid:always");
        // The extension is left out when the request lists no names or addresses.
        if (const std::string names = alt_names(request); !names.empty()) {
            add_extension(x, &ctx, NID_subject_alt_name, names);
        }
    }
    // Signing comes last because the signature covers everything set above. X509_sign returns the
    // signature's length, hence the test for more than zero.
    check(X509_sign(x, issuer_key != nullptr ? issuer_key : key, EVP_sha256()) > 0, "signature");
    return cert;
}

TestCertificate make_root(const std::string& common_name) {
    EvpPkeyPtr key = make_key();
    CertificateRequest request;
    request.valid_until = std::chrono::hours(24 * 30);
    X509Ptr cert = make_certificate(key.get(), common_name, true, request, nullptr, nullptr);
    return TestCertificate(std::move(cert), std::move(key));
}

}  // namespace

TestCa::TestCa(std::string common_name) : root_(make_root(common_name)) {}

TestCertificate TestCa::issue(const CertificateRequest& request) const {
    EvpPkeyPtr key = make_key();
    X509Ptr cert = make_certificate(key.get(), request.common_name, false, request, root_.x509(), root_.key());
    return TestCertificate(std::move(cert), std::move(key));
}

TestCertificate TestCa::self_signed(const CertificateRequest& request) {
    EvpPkeyPtr key = make_key();
    // A null issuer makes the certificate its own issuer, yet it is still marked CA:FALSE and has
    // no link to a test root.
    X509Ptr cert = make_certificate(key.get(), request.common_name, false, request, nullptr, nullptr);
    return TestCertificate(std::move(cert), std::move(key));
}

}  // namespace vx::test
