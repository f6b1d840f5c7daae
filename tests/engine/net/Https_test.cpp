/*
 * Starts a local TLS server with a certificate made on the spot and checks that the client refuses
 * it. The server listens on its own thread while the test thread pumps the request.
 */
#include "tests/engine/net/NetFixture.hpp"

#include <gmock/gmock.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <thread>

namespace hub::test {
namespace {

using engine::net::BufferHandler;
using ::testing::HasSubstr;

// OpenSSL objects must go back through their own free functions, so unique_ptr needs these
// deleters.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};

// A certificate for 127.0.0.1 signed by its own key: no system store trusts it.
std::pair<std::unique_ptr<X509, CertFree>, std::unique_ptr<EVP_PKEY, KeyFree>> SelfSigned() {
    std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_RSA_gen(2048));
    std::unique_ptr<X509, CertFree> cert(X509_new());
    // The version field counts from zero: 2 means X.509 version 3.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // The name is copied, so the subject must be filled in first. Issuer equal to subject is what
    // makes the certificate self-signed.
    X509_set_issuer_name(cert.get(), name);
    // Signing comes last because the signature covers the fields set above.
    X509_sign(cert.get(), key.get(), EVP_sha256());
    return {std::move(cert), std::move(key)};
}

TEST_F(NetFixture, HttpsRefusesAnUntrustedCertificate) {
    auto [cert, key] = SelfSigned();
    httplib::SSLServer tls(cert.get(), key.get());
    ASSERT_TRUE(tls.is_valid());
    tls.Get("/", [](const httplib::Request&, httplib::Response& response) { response.set_content("secret", "text/plain"); });
    // Binding before the thread starts makes the port known here.
    const int port = tls.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { tls.listen_after_bind(); });
    // Waiting until the server runs ensures that the failure below comes from the certificate and
    // not from a refused connection.
    ASSERT_TRUE(PumpUntil([&] { return tls.is_running(); }));

    auto request = Send("https://127.0.0.1:" + std::to_string(port) + "/", std::make_unique<BufferHandler>());
    EXPECT_TRUE(PumpUntilDone(*request));
    // The handshake fails before any HTTP is exchanged, so there is no status and no body.
    EXPECT_EQ(request->ResponseCode(), 0);
    EXPECT_THAT(request->Error(), HasSubstr("certificate"));
    EXPECT_EQ(static_cast<BufferHandler*>(request->Handler())->Text(), "");
    // listen_after_bind returns only once the server is stopped, so the join has to come second.
    tls.stop();
    thread.join();
}

}  // namespace
}  // namespace hub::test
