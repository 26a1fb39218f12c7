/*
 * Sends one mail for each call of Send, with a fresh curl handle that is freed on return. Settings
 * and message are checked first, so a bad host, a missing receiver, an uncomposable message or an
 * unreadable certificate file ends in a failed MailResult before any connection. The composed text
 * then sits in a local Upload, which curl drains through ReadMessage while curl_easy_perform
 * blocks.
 */
#include "backends/curl/CurlMailTransport.h"

#include "backends/curl/CurlGlobal.h"
#include "backends/curl/CurlWebTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace Backends {

namespace {
struct Upload {
    std::string text;
    std::size_t position = 0;
};

// Hands out the next piece and moves the position on. The total size is not told to curl, so the
// final return of 0 marks the end: 100 bytes through a 64-byte buffer go as 64, 36, then 0.
std::size_t ReadMessage(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    const std::size_t bytes = std::min(size * count, upload->text.size() - upload->position);
    std::copy_n(upload->text.data() + upload->position, bytes, buffer);
    upload->position += bytes;
    return bytes;
}

// The address between angle brackets when there are some ("Name <a@b>"), else the whole text.
std::string Envelope(const std::string& address) {
    // Both brackets are kept, so "Name <a@b>" and "a@b" both give "<a@b>".
    const auto open = address.find('<');
    const auto close = address.find('>', open);
    if (open != std::string::npos && close != std::string::npos) return address.substr(open, close - open + 1);
    return "<" + address + ">";
}
}  // namespace

CurlMailTransport::CurlMailTransport() { EnsureCurlGlobalInit(); }

Engine::MailResult CurlMailTransport::Send(const Engine::MailSettings& settings, const Engine::MailMessage& message) {
    // The host is pasted into the URL below, where a slash, space or line break would change its
    // meaning.
    if (settings.host.empty() || settings.host.find_first_of("/\r\n ") != std::string::npos)
        return {false, "The mail host \"" + settings.host + "\" is no host name"};
    if (message.to.empty()) return {false, "The mail has no receiver"};
    Upload upload;
    std::string error;
    upload.text = Engine::MailTransport::Compose(message, error);
    if (upload.text.empty()) return {false, error};
    // Stays empty when no caFile is given, and curl then uses its default certificates.
    std::string trust;
    if (!settings.caFile.empty()) {
        trust = TrustedCertificates(settings.caFile, error);
        if (trust.empty()) return {false, error};
    }

    std::unique_ptr<CURL, void (*)(CURL*)> easy(curl_easy_init(), curl_easy_cleanup);
    CURL* e = easy.get();
    const bool implicit = settings.security == Engine::MailSecurity::ImplicitTls;
    const std::string url = std::string(implicit ? "smtps://" : "smtp://") + settings.host + ":" +
                            std::to_string(settings.port);
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    if (settings.security == Engine::MailSecurity::StartTls) curl_easy_setopt(e, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!trust.empty()) {
        curl_blob blob{trust.data(), trust.size(), CURL_BLOB_COPY};
        curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
    }
    if (!settings.userName.empty()) {
        curl_easy_setopt(e, CURLOPT_USERNAME, settings.userName.c_str());
        curl_easy_setopt(e, CURLOPT_PASSWORD, settings.password.c_str());
    }
    // Seconds become milliseconds, so 2.5 gives 2500; zero or less leaves the transfer without an
    // overall limit.
    if (settings.timeoutSeconds > 0)
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.timeoutSeconds * 1000.0));
    const std::string from = Envelope(message.from);
    curl_easy_setopt(e, CURLOPT_MAIL_FROM, from.c_str());
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> receivers(nullptr, curl_slist_free_all);
    // The list is released before appending because append returns the same head for a non-empty
    // list; reset would otherwise free the list it is about to hold.
    for (const auto& address : message.to) receivers.reset(curl_slist_append(receivers.release(), Envelope(address).c_str()));
    curl_easy_setopt(e, CURLOPT_MAIL_RCPT, receivers.get());
    curl_easy_setopt(e, CURLOPT_READFUNCTION, &ReadMessage);
    curl_easy_setopt(e, CURLOPT_READDATA, &upload);
    curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);

    const CURLcode code = curl_easy_perform(e);
    // The URL can be shown in the error because the user name and password are set as separate
    // options, not inside it.
    if (code != CURLE_OK)
        return {false, std::string(curl_easy_strerror(code)) + (errorText[0] ? std::string(": ") + errorText : "") +
                           " (" + url + ")"};
    return {true, {}};
}

}  // namespace Backends
