// The engine's web requests on libcurl's multi interface: every request is one transfer of
// one multi handle (its connections are reused between requests), moved on by one
// non-blocking pass per frame on the main thread. No curl type appears here.
//
//   engine.Web().SetTransport(std::make_unique<Backends::CurlWebTransport>());
#pragma once

#include "engine/net/WebTransport.h"

#include <memory>

namespace Backends {

class CurlWebTransport final : public Engine::WebTransport {
public:
    CurlWebTransport();
    ~CurlWebTransport() override;
    CurlWebTransport(const CurlWebTransport&) = delete;
    CurlWebTransport& operator=(const CurlWebTransport&) = delete;

    std::string Name() const override { return "curl"; }
    void Begin(std::uint64_t id, const Engine::WebRequestSpec& requestSpec,
               std::function<void(Engine::WebResponse)> done) override;
    void Abort(std::uint64_t id) override;
    void Poll() override;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// The system's certificate bundle followed by the PEM file's certificates, as one text:
// what a request with an extra trusted certificate verifies against. Empty with a message
// in `error` when the file cannot be read or holds no certificate.
std::string TrustedCertificates(const std::string& extraCaFile, std::string& error);

}  // namespace Backends
