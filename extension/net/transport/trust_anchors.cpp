/*
 * Fills an OpenSSL certificate store from PEM texts and ready-made certificates, skipping entries
 * that fail and counting those added. The built-in set is loaded once and shared by later callers.
 */
#include "extension/net/transport/trust_anchors.hpp"

#include <openssl/err.h>
#include <openssl/pem.h>

#include "extension/net/transport/root_certificates.hpp"

namespace vx {

std::shared_ptr<const TrustAnchors> TrustAnchors::builtin() {
    // Initialisation of a local static is thread-safe, so simultaneous first calls still load
    // once.
    static const std::shared_ptr<const TrustAnchors> anchors = load(builtin_root_certificates(), {});
    return anchors;
}

std::shared_ptr<const TrustAnchors> TrustAnchors::load(std::span<const std::string_view> pems,
                                                       std::span<X509* const> extra) {
    X509StorePtr store(X509_STORE_new());
    std::size_t count = 0;
    if (store) {
        for (const std::string_view pem : pems) {
            // The BIO reads the caller's memory in place without copying it.
            BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
            if (!bio) continue;
            X509Ptr cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
            // The store takes its own reference, so the handle may free its own at the end of the
            // round.
            if (cert && X509_STORE_add_cert(store.get(), cert.get()) == 1) ++count;
        }
        for (X509* cert : extra) {
            if (cert != nullptr && X509_STORE_add_cert(store.get(), cert) == 1) ++count;
        }
    }
    // Certificates that failed to parse leave errors queued on this thread;
    // they must not be mistaken for a later connection's errors.
    ERR_clear_error();
    return std::shared_ptr<const TrustAnchors>(new TrustAnchors(std::move(store), count));
}

}  // namespace vx
