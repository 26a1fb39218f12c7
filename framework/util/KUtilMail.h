// Sending one plain mail from the framework: the SMTP server comes from the deployment
// settings (MailHost, MailPort, MailSecurity none/starttls/tls, MailUser, MailPassword,
// MailCaFile) through the engine's mail backend. Blocks until the server has answered.
#pragma once

#include "engine/net/MailTransport.h"

#include <string>

namespace Kvo::KUtil {

// The settings' mail server; the host's built-in value is a placeholder that sends nothing.
Engine::MailSettings MailSettingsFromConfig();

// True when the server took the mail; otherwise false and an error line (never the password).
bool SendEMail(const std::string& mail_sender, const std::string& mail_receiver, const std::string& subject,
               const std::string& body);
bool SendEMail(const Engine::MailSettings& settings, const std::string& mail_sender, const std::string& mail_receiver,
               const std::string& subject, const std::string& body);

}  // namespace Kvo::KUtil
