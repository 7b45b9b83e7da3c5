/*
 * Makes a P-256 key and a certificate signed with that same key, then writes both as PEM files.
 * The key, certificate and extensions sit in owners that free them, so check() can throw at a
 * failed step without leaking. Every field and extension is set before signing, because the
 * signature covers them.
 */
#include "test_certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace qvtest {

namespace {

template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, std::integral_constant<decltype(Free), Free>>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what + " failed");
}

bool isIpAddress(const std::string& name) {
    // 16 bytes hold an IPv6 address, the longer of the two forms.
    unsigned char buffer[16];
    return inet_pton(AF_INET, name.c_str(), buffer) == 1 || inet_pton(AF_INET6, name.c_str(), buffer) == 1;
}

void addExtension(X509* certificate, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Issuer and subject are the same certificate, as it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    Owned<X509_EXTENSION, X509_EXTENSION_free> extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str()));
    check(extension != nullptr, "an extension");
    // X509_add_ext stores a copy, so the owner still frees this one; -1 appends.
    check(X509_add_ext(certificate, extension.get(), -1) == 1, "adding an extension");
}

void writePem(const std::filesystem::path& file, const std::function<int(FILE*)>& write) {
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(file.c_str(), "w"), &std::fclose);
    check(out != nullptr, "opening a PEM file");
    check(write(out.get()) == 1, "writing a PEM file");
}

}  // namespace

TestCertificate makeTestCertificate(const std::filesystem::path& folder, const std::string& name,
                                    const std::string& stem) {
    Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
    check(key != nullptr, "making a key");
    Owned<X509, X509_free> certificate(X509_new());
    check(certificate != nullptr, "a certificate");
    // The field counts from zero: 2 means version 3, which extensions require.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24 * 60 * 60);
    X509_set_pubkey(certificate.get(), key.get());
    // Points into the certificate, which keeps ownership: it must not be freed here.
    X509_NAME* subject = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name.c_str()), -1,
                               -1, 0);
    // Copies the name, so it has to follow the adding of CN.
    X509_set_issuer_name(certificate.get(), subject);
    addExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(certificate.get(), NID_subject_alt_name, (isIpAddress(name) ? "IP:" : "DNS:") + name);
    // Returns the signature's size, not 1, on success.
    check(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "signing");

    TestCertificate files{folder / (stem + ".pem"), folder / (stem + ".key")};
    writePem(files.certificate, [&](FILE* out) { return PEM_write_X509(out, certificate.get()); });
    writePem(files.privateKey, [&](FILE* out) {
        // Without a cipher the key is written unencrypted, so loading it takes no passphrase.
        return PEM_write_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    return files;
}

}  // namespace qvtest
