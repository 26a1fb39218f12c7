// The engine's web request system: owns the transport (none until a backend is installed,
// then every request fails at once as a connection error), starts requests and, once per
// frame on the main thread, moves them on and delivers the finished ones.
#pragma once

#include "engine/base/CurrentChain.h"
#include "engine/net/MailTransport.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebTransport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace Engine {

class WebRequests : public CurrentChain<WebRequests> {
public:
    WebRequests();
    // Requests still under way end as connection errors ("stopped").
    ~WebRequests();
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    // Current(): the system of the running engine, or nullptr.

    // Installs a backend (requests under way on the old one end as connection errors).
    void SetTransport(std::unique_ptr<WebTransport> transport);
    bool HasTransport() const { return _transport != nullptr; }
    std::string TransportName() const { return _transport ? _transport->Name() : std::string("none"); }

    // Trusted besides the system's store by requests that name no CA file of their own.
    void SetDefaultCaFile(std::string path) { _defaultCaFile = std::move(path); }
    const std::string& DefaultCaFile() const { return _defaultCaFile; }

    // The mail backend (none until installed: sending then fails with a clear message).
    void SetMailTransport(std::unique_ptr<MailTransport> transport) { _mail = std::move(transport); }
    MailResult SendMail(const MailSettings& settings, const MailMessage& message);

    WebRequest Send(WebRequestSpec requestSpec);
    // Once per frame: moves the requests on and runs the callbacks of the finished ones.
    void Advance();
    std::size_t InFlight() const { return _inFlight.size(); }

private:
    friend class WebRequest;
    void Abort(Detail::WebRequestState& state);
    void Finish(std::uint64_t id, WebResponse response);
    static void Complete(const std::shared_ptr<Detail::WebRequestState>& state, WebResponse response);

    std::unique_ptr<WebTransport> _transport;
    std::unique_ptr<MailTransport> _mail;
    std::unordered_map<std::uint64_t, std::shared_ptr<Detail::WebRequestState>> _inFlight;
    std::string _defaultCaFile;
    std::uint64_t _nextId = 1;
};

}  // namespace Engine
