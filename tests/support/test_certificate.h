// Self-signed certificates for the TLS tests, made on the spot: nothing secret is kept in the
// source tree.
#pragma once

#include <filesystem>
#include <string>

namespace qvtest {

struct TestCertificate {
    std::filesystem::path certificate;  // PEM; also the authority that trusts it
    std::filesystem::path privateKey;   // PEM
};

// A certificate for `name` (an IP address, or a DNS name), valid from a minute ago for a
// day, with its key: "<stem>.pem" and "<stem>.key" in folder. Throws std::runtime_error
// when OpenSSL fails.
TestCertificate makeTestCertificate(const std::filesystem::path& folder, const std::string& name,
                                    const std::string& stem);

}  // namespace qvtest
