// Sending one plain mail over SMTP: the settings of the mail server, the message, and the
// seam a backend implements (backends/curl). Installed on WebRequests beside the web
// transport; Send blocks the calling thread until the server has answered.
#pragma once

#include <string>
#include <vector>

namespace Engine {

enum class MailSecurity {
    None,         // plain SMTP (a local relay)
    StartTls,     // plain connection upgraded to TLS before anything is sent; refused if the server cannot
    ImplicitTls,  // TLS from the first byte (smtps)
};

struct MailSettings {
    std::string host;
    int port = 587;
    MailSecurity security = MailSecurity::StartTls;
    std::string userName;  // empty: no login
    std::string password;  // never written to a log
    // A PEM file trusted besides the system's store (a local server's own certificate).
    std::string caFile;
    double timeoutSeconds = 30.0;
};

struct MailMessage {
    std::string from;
    std::vector<std::string> to;
    std::string subject;  // UTF-8
    std::string body;     // UTF-8 plain text
};

struct MailResult {
    bool sent = false;
    std::string error;  // why not, for the log
};

class MailTransport {
public:
    virtual ~MailTransport() = default;
    virtual MailResult Send(const MailSettings& settings, const MailMessage& message) = 0;

    // The message as it goes on the wire: headers (the subject encoded for non-ASCII text),
    // a blank line and the body with CRLF line ends. Empty with `error` set when an address
    // or the subject holds a line break (which would add headers or recipients).
    static std::string Compose(const MailMessage& message, std::string& error);
};

}  // namespace Engine
