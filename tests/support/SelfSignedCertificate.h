// A self-signed certificate and key for 127.0.0.1, made with the openssl tool in a fresh
// folder, for tests of TLS servers on loopback and of trusting an extra certificate.
#pragma once

#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

#include <string>

namespace TestSupport {

class SelfSignedCertificate {
public:
    SelfSignedCertificate() {
        int exitCode = -1;
        RunShell("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
                 " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                     KeyFile() + "' -out '" + CertificateFile() + "' 2>&1",
                 exitCode);
        _made = exitCode == 0;
    }
    // False when the tool failed (the tests that need it fail on this first).
    bool Made() const { return _made; }
    std::string CertificateFile() const { return _folder / "cert.pem"; }
    std::string KeyFile() const { return _folder / "key.pem"; }
    std::string Path(const std::string& name) const { return _folder / name; }

private:
    TempFolder _folder{"tamarisk-tls"};
    bool _made = false;
};

}  // namespace TestSupport
