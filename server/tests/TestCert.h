// A self-signed certificate for 127.0.0.1 and localhost, made when a test needs one.
#pragma once

#include <string>

namespace lserver::testing {

struct TestCert {
    std::string certFile, keyFile;
};
// Writes cert.pem and key.pem into `dir`.
TestCert MakeTestCert(const std::string& dir);

}  // namespace lserver::testing
