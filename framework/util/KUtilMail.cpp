/*
 * Sends a mail by handing server settings and message to the current WebRequests object and
 * reducing its answer to a bool. The shorter SendEMail reads the settings anew on each call and
 * passes them to the longer one, which does the sending and the error logging.
 */
#include "framework/util/KUtilMail.h"

#include "engine/base/Settings.h"
#include "engine/net/WebRequests.h"
#include "framework/base/KLogger.h"

namespace Kvo::KUtil {

Engine::MailSettings MailSettingsFromConfig() {
    const Engine::Settings& s = Engine::Settings::Global();
    Engine::MailSettings settings;
    settings.host = s.GetString("MailHost", "smtp.invalid");
    settings.port = static_cast<int>(s.GetInt("MailPort", 587));
    const std::string security = s.GetString("MailSecurity", "starttls");
    // The match is exact and case-sensitive: a value other than "none" or "tls", even "TLS",
    // selects StartTls, so a misspelling does not select None.
    settings.security = security == "none" ? Engine::MailSecurity::None
                        : security == "tls" ? Engine::MailSecurity::ImplicitTls
                                            : Engine::MailSecurity::StartTls;
    settings.userName = s.GetString("MailUser");
    settings.password = s.GetString("MailPassword");
    settings.caFile = s.GetString("MailCaFile");
    return settings;
}

bool SendEMail(const std::string& mail_sender, const std::string& mail_receiver, const std::string& subject,
               const std::string& body) {
    return SendEMail(MailSettingsFromConfig(), mail_sender, mail_receiver, subject, body);
}

bool SendEMail(const Engine::MailSettings& settings, const std::string& mail_sender, const std::string& mail_receiver,
               const std::string& subject, const std::string& body) {
    Engine::WebRequests* system = Engine::WebRequests::Current();
    // With no engine running, a failed result is made here so that it takes the same logging path
    // as a refused mail.
    const Engine::MailResult result =
        system ? system->SendMail(settings, {mail_sender, {mail_receiver}, subject, body})
               : Engine::MailResult{false, "No engine is running, so there is no mail backend"};
    if (!result.sent) KLogger::WriteError("[KUtil] SendEMail to {0} failed: {1}", mail_receiver, result.error);
    return result.sent;
}

}  // namespace Kvo::KUtil
