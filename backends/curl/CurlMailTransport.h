// One plain mail over SMTP through libcurl: plain, upgraded by STARTTLS (required, never
// skipped), or TLS from the start, with the system's certificate check plus an optional
// extra trusted certificate. Blocks until the server has answered.
#pragma once

#include "engine/net/MailTransport.h"

namespace Backends {

class CurlMailTransport final : public Engine::MailTransport {
public:
    CurlMailTransport();
    Engine::MailResult Send(const Engine::MailSettings& settings, const Engine::MailMessage& message) override;
};

}  // namespace Backends
