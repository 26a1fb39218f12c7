/*
 * Builds web requests and the bodies they carry, and gives callers a handle on the outcome. The
 * verb helpers fill a WebRequestSpec, encoding a form or multipart body on the way, and hand it to
 * Send, which passes it to the current WebRequests system or returns a request that has already
 * failed. Copies of a handle share one WebRequestState, so a completion seen through one is seen
 * through the others. The done flag in that state decides whether a callback runs at once or is
 * queued, and whether an abort still has anything to end.
 */
#include "engine/net/WebRequest.h"

#include "engine/net/WebRequests.h"

#include <random>

namespace Engine {

const char* WebMethodName(WebMethod method) {
    switch (method) {
        case WebMethod::Get: return "GET";
        case WebMethod::Post: return "POST";
        case WebMethod::Put: return "PUT";
        case WebMethod::Delete: return "DELETE";
        case WebMethod::Head: return "HEAD";
        case WebMethod::Patch: return "PATCH";
    }
    // Reached only by a value outside the enum; the switch has no default, so compilers can warn
    // when a new method lacks a case.
    return "GET";
}

const char* WebResultName(WebResult result) {
    switch (result) {
        case WebResult::InProgress: return "InProgress";
        case WebResult::Success: return "Success";
        case WebResult::ConnectionError: return "ConnectionError";
        case WebResult::ProtocolError: return "ProtocolError";
        case WebResult::DataProcessingError: return "DataProcessingError";
    }
    return "InProgress";
}

// Works byte by byte, so a UTF-8 character becomes one escape per byte: "a b&é" gives
// "a+b%26%C3%A9". The unsigned char keeps bytes from 0x80 up positive, which the range tests and
// the shift into kHex rely on.
std::string WebForm::Escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        const bool safe = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          c == '*' || c == '-' || c == '.' || c == '_';
        if (safe) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string WebForm::Encode() const {
    std::string out;
    for (const auto& [name, value] : _fields) {
        // Every field adds at least its '=', so an empty string here means the first field, even
        // when names and values are empty.
        if (!out.empty()) out += '&';
        out += Escape(name);
        out += '=';
        out += Escape(value);
    }
    return out;
}

std::string WebResponse::Header(std::string_view name) const {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (const auto& [key, value] : headers) {
        // Equal lengths are also what keeps name[i] in range in the loop below.
        if (key.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < key.size() && same; ++i) same = lower(key[i]) == lower(name[i]);
        if (same) return value;
    }
    return {};
}

WebRequest::WebRequest() : _state(std::make_shared<Detail::WebRequestState>()) {
    // Marked done so that awaiting this handle does not suspend and OnCompleted answers at once;
    // nothing would ever finish it otherwise.
    _state->done = true;
    _state->response.result = WebResult::ConnectionError;
    _state->response.error = "The request was never sent";
}

WebRequest WebRequest::Send(WebRequestSpec requestSpec) {
    if (WebRequests* system = WebRequests::Current()) return system->Send(std::move(requestSpec));
    auto state = std::make_shared<Detail::WebRequestState>();
    state->requestSpec = std::move(requestSpec);
    state->done = true;
    state->response.result = WebResult::ConnectionError;
    // Reads the url from the state because requestSpec has been moved from by now.
    state->response.error = "No web request system is running (no engine): " + state->requestSpec.url + " was not sent";
    return WebRequest(state);
}

WebRequest WebRequest::Get(std::string url) { return Get(std::move(url), WebRequestOptions()); }
WebRequest WebRequest::PostForm(std::string url, const WebForm& form) {
    return PostForm(std::move(url), form, WebRequestOptions());
}
WebRequest WebRequest::Post(std::string url, std::string body, std::string contentType) {
    return Post(std::move(url), std::move(body), std::move(contentType), WebRequestOptions());
}
WebRequest WebRequest::PostMultipart(std::string url, const std::vector<MultipartSection>& sections) {
    return PostMultipart(std::move(url), sections, std::string(), WebRequestOptions());
}
WebRequest WebRequest::Put(std::string url, std::string body) {
    return Put(std::move(url), std::move(body), "application/octet-stream", WebRequestOptions());
}
WebRequest WebRequest::Delete(std::string url) { return Delete(std::move(url), WebRequestOptions()); }

WebRequest WebRequest::Get(std::string url, WebRequestOptions options) {
    // The braces follow the member order of WebRequestSpec: method, url, body, contentType,
    // options. Body and contentType are both strings, so swapping them would still compile.
    return Send({WebMethod::Get, std::move(url), {}, {}, std::move(options)});
}

WebRequest WebRequest::PostForm(std::string url, const WebForm& form, WebRequestOptions options) {
    return Send({WebMethod::Post, std::move(url), form.Encode(), "application/x-www-form-urlencoded",
                 std::move(options)});
}

WebRequest WebRequest::Post(std::string url, std::string body, std::string contentType, WebRequestOptions options) {
    return Send({WebMethod::Post, std::move(url), std::move(body), std::move(contentType), std::move(options)});
}

WebRequest WebRequest::Put(std::string url, std::string body, std::string contentType, WebRequestOptions options) {
    return Send({WebMethod::Put, std::move(url), std::move(body), std::move(contentType), std::move(options)});
}

WebRequest WebRequest::Delete(std::string url, WebRequestOptions options) {
    return Send({WebMethod::Delete, std::move(url), {}, {}, std::move(options)});
}

namespace {
// Draws 24 random characters after the fixed prefix, 44 in all and within the 70 that multipart
// allows, and draws again while any section's data contains the result. A boundary inside the data
// would make the receiver cut that section short.
std::string RandomBoundary(const std::vector<MultipartSection>& sections) {
    static constexpr char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::random_device random;
    for (;;) {
        std::string boundary = "----TamariskBoundary";
        // The -1 leaves out the string's terminating zero, so the index stays within the 62
        // characters.
        for (int i = 0; i < 24; ++i) boundary += kChars[random() % (sizeof(kChars) - 1)];
        bool clash = false;
        for (const auto& s : sections) clash = clash || s.data.find(boundary) != std::string::npos;
        if (!clash) return boundary;
    }
}

// Quotes and line breaks would end the header value early; they are escaped as browsers do.
std::string QuotedHeaderValue(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '"') out += "%22";
        else if (c == '\r') out += "%0D";
        else if (c == '\n') out += "%0A";
        else out += c;
    }
    return out;
}
}  // namespace

// Section "a" with data "1" and boundary "B" gives "--B", the disposition header, a blank line,
// "1" and the closing "--B--", each ended by CRLF. With no sections only the closing line is
// written.
std::string WebRequest::MultipartBody(const std::vector<MultipartSection>& sections, std::string_view boundary) {
    std::string body;
    for (const auto& s : sections) {
        body += "--";
        body += boundary;
        body += "\r\nContent-Disposition: form-data; name=\"" + QuotedHeaderValue(s.name) + "\"";
        if (!s.fileName.empty()) body += "; filename=\"" + QuotedHeaderValue(s.fileName) + "\"";
        body += "\r\n";
        std::string type = s.contentType;
        if (type.empty() && !s.fileName.empty()) type = "application/octet-stream";
        if (!type.empty()) body += "Content-Type: " + QuotedHeaderValue(type) + "\r\n";
        // The blank line ends the part's headers; without it the data would be read as more
        // headers.
        body += "\r\n";
        body += s.data;
        // This line break belongs to the delimiter that follows, so the receiver does not count it
        // as data.
        body += "\r\n";
    }
    body += "--";
    body += boundary;
    body += "--\r\n";
    return body;
}

WebRequest WebRequest::PostMultipart(std::string url, const std::vector<MultipartSection>& sections,
                                     std::string boundary, WebRequestOptions options) {
    // A boundary given by the caller is used unchecked against the data, so the caller must pick
    // one that no section contains.
    if (boundary.empty()) boundary = RandomBoundary(sections);
    std::string body = MultipartBody(sections, boundary);
    return Send({WebMethod::Post, std::move(url), std::move(body), "multipart/form-data; boundary=" + boundary,
                 std::move(options)});
}

void WebRequest::OnCompleted(std::function<void(const WebResponse&)> callback) const {
    // An empty std::function would throw when called, so it is never queued.
    if (!callback) return;
    if (_state->done) {
        // Runs in the caller's own stack, before OnCompleted returns; an exception reaches the
        // caller here, while one from a queued callback is caught and logged by
        // WebRequests::Complete.
        callback(_state->response);
        return;
    }
    _state->callbacks.push_back(std::move(callback));
}

void WebRequest::Abort() const {
    if (_state->done) return;
    if (_state->owner) _state->owner->Abort(*_state);
}

}  // namespace Engine
