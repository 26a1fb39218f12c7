/*
 * Turns a MailMessage into complete mail text: headers, a blank line, then the body with uniform
 * line ends. Compose checks every header value before building anything, and reports failure
 * through an empty result and the error text.
 */
#include "engine/net/MailTransport.h"

#include <ctime>

namespace Engine {

namespace {

// A break inside a header value would end that header early and turn the rest into lines of its
// own.
bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

std::string Base64(const std::string& bytes) {
    static constexpr char kTable[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts stop bytes from 0x80 up from sign-extending over the other bits where char is
        // signed.
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kTable[v >> 18];
        out += kTable[(v >> 12) & 63];
        out += kTable[(v >> 6) & 63];
        out += kTable[v & 63];
    }
    if (i < bytes.size()) {
        // One or two bytes remain, padded to four characters: "M" gives "TQ==" and "Ma" gives
        // "TWE=".
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kTable[v >> 18];
        out += kTable[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kTable[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string EncodedSubject(const std::string& subject) {
    // One byte outside ASCII encodes the whole subject; a pure ASCII subject stays readable as it
    // is.
    for (unsigned char c : subject)
        if (c >= 0x80) return "=?UTF-8?B?" + Base64(subject) + "?=";
    return subject;
}

}  // namespace

std::string MailTransport::Compose(const MailMessage& message, std::string& error) {
    if (HasLineBreak(message.from) || HasLineBreak(message.subject)) {
        error = "The sender or the subject holds a line break";
        return {};
    }
    std::string to;
    for (const auto& address : message.to) {
        if (HasLineBreak(address)) {
            error = "A receiver's address holds a line break";
            return {};
        }
        to += (to.empty() ? "" : ", ") + address;
    }
    char date[64];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // UTC, to match the fixed +0000 in the format.
    gmtime_r(&now, &utc);
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    std::string text = "Date: " + std::string(date) + "\r\nFrom: " + message.from + "\r\nTo: " + to +
                       "\r\nSubject: " + EncodedSubject(message.subject) +
                       "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
                       "Content-Transfer-Encoding: 8bit\r\n\r\n";
    for (std::size_t i = 0; i < message.body.size(); ++i) {
        const char c = message.body[i];
        // Dropping each CR and expanding each LF gives "a\nb" and "a\r\nb" the same output; a lone
        // CR disappears.
        if (c == '\r') continue;
        if (c == '\n') text += "\r\n";
        else text += c;
    }
    // An empty body adds nothing here, since the headers already end in a line break.
    if (!text.ends_with("\r\n")) text += "\r\n";
    return text;
}

}  // namespace Engine
