/*
 * Runs HTTP requests side by side on one curl multi handle without blocking. Begin checks a
 * request, builds a heap-allocated Transfer and attaches it; Poll then has to be called
 * repeatedly, as it alone moves data and reports finished requests. During Poll, curl calls
 * OnRead, OnSeek, OnWrite and OnHeader with the Transfer as their user pointer, and Classify turns
 * the outcome into a WebResponse. A request refused in Begin calls its callback before Begin
 * returns, while an aborted one is dropped without a call.
 */
#include "backends/curl/CurlWebTransport.h"

#include "backends/curl/CurlGlobal.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace Backends {

using Engine::WebResponse;
using Engine::WebResult;

namespace {

// ok reports only whether the file could be opened, so an empty file gives an empty string with ok
// true.
std::string ReadWholeFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    if (!ok) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Begin uses this on text that ends up in the request head, where a line break would end one
// header and start another.
bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

}  // namespace

// An empty result means failure, with the reason in error. Success is never empty, since the extra
// file must contain at least a PEM begin marker.
std::string TrustedCertificates(const std::string& extraCaFile, std::string& error) {
    bool ok = false;
    std::string extra = ReadWholeFile(extraCaFile, ok);
    if (!ok) {
        error = "The trusted certificate file " + extraCaFile + " could not be read";
        return {};
    }
    if (extra.find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
        error = "The trusted certificate file " + extraCaFile + " holds no PEM certificate";
        return {};
    }
    // The system's bundle stays trusted: the extra file adds to it, it does not replace it.
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    std::string bundlePath = info && info->cainfo ? info->cainfo : "/etc/ssl/certs/ca-certificates.crt";
    bool systemOk = false;
    std::string bundle = ReadWholeFile(bundlePath, systemOk);
    // Without the newline, the bundle's last END line and the extra file's first BEGIN line could
    // run together and spoil both certificates.
    if (!bundle.empty() && bundle.back() != '\n') bundle += '\n';
    return bundle + extra;
}

struct CurlWebTransport::Impl {
    // Everything one request needs while curl works on it. Curl keeps raw pointers to the object,
    // its error buffer and its header list, so it must stay at one address until its easy handle
    // is removed and cleaned up.
    struct Transfer {
        std::uint64_t id = 0;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string body;
        // For uploads, readPosition <= body.size() holds throughout; chunkEnd is where the current
        // piece stops and may lie past the body's end. A chunkBytes of 0 means no pieces and no
        // progress reports.
        std::size_t readPosition = 0;
        std::size_t chunkEnd = 0;
        std::size_t chunkBytes = 0;
        std::size_t maxReplyBytes = 0;
        // Set by OnWrite so that Classify can tell an oversized reply from other write errors.
        bool tooLarge = false;
        std::function<void(const Engine::WebUploadProgress&)> onProgress;
        WebResponse response;
        std::function<void(WebResponse)> done;
        char errorText[CURL_ERROR_SIZE] = {};

        // The easy handle goes first because it still refers to the header list, which curl does
        // not copy.
        ~Transfer() {
            if (easy) curl_easy_cleanup(easy);
            if (headers) curl_slist_free_all(headers);
        }
    };

    CURLM* multi = nullptr;
    CURLSH* share = nullptr;
    // Holds the requests now attached to the multi handle; erasing an entry frees its curl handle,
    // so it must be removed from multi beforehand.
    std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> transfers;
    // Bundles by extra CA file, read once per run.
    std::map<std::string, std::string> trustBundles;

    // The limit is checked before appending, so text never exceeds it: with a limit of 10 and 8
    // bytes held, 2 more are accepted and 3 are refused.
    static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        if (t->response.text.size() + bytes > t->maxReplyBytes) {
            t->tooLarge = true;
            return 0;  // curl ends the transfer with a write error
        }
        t->response.text.append(data, bytes);
        return bytes;
    }

    // Curl passes one header line at a time, without a terminating null, hence the view with an
    // explicit length. "Content-Type: text/html" is stored as the name "Content-Type" and the
    // value "text/html"; repeated headers stay separate entries in order of arrival. Every path
    // returns the full byte count, as any other number would make curl fail the transfer.
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        std::string_view line(data, bytes);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        // Each status line starts a new reply (a redirect, an interim 100): only the last one's headers count.
        if (line.starts_with("HTTP/")) {
            t->response.headers.clear();
            return bytes;
        }
        const auto colon = line.find(':');
        // The blank line that ends the headers has no colon and is skipped here.
        if (colon == std::string_view::npos) return bytes;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        t->response.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
        return bytes;
    }

    // Never hands out bytes beyond the current piece, even if curl's buffer has room. With a body
    // of 250 and pieces of 100, reports come at 100, 200 and 250 bytes, as 40, 80 and 100 percent;
    // a 64-byte buffer would fill the first piece as 64 and then 36.
    static std::size_t OnRead(char* buffer, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        std::size_t end = t->body.size();
        if (t->chunkBytes > 0) end = std::min(end, t->chunkEnd);
        const std::size_t bytes = std::min(size * count, end - t->readPosition);
        std::copy_n(t->body.data() + t->readPosition, bytes, buffer);
        t->readPosition += bytes;
        // A piece is reported once it has been handed out whole, then the next one opens.
        if (t->chunkBytes > 0 && bytes > 0 && t->readPosition == end) {
            if (t->onProgress) {
                const auto total = static_cast<std::uint64_t>(t->body.size());
                t->onProgress({t->readPosition, total, static_cast<int>(t->readPosition * 100 / total)});
            }
            t->chunkEnd = t->readPosition + t->chunkBytes;
        }
        return bytes;
    }

    // A redirect or a retried connection sends the body again from the start.
    static int OnSeek(void* user, curl_off_t offset, int origin) {
        auto* t = static_cast<Transfer*>(user);
        if (origin != SEEK_SET || offset < 0 || static_cast<std::size_t>(offset) > t->body.size())
            return CURL_SEEKFUNC_CANTSEEK;
        // Both marks move together, so after a rewind to 0 the first piece opens again and
        // progress restarts from the beginning.
        t->readPosition = static_cast<std::size_t>(offset);
        t->chunkEnd = t->readPosition + t->chunkBytes;
        return CURL_SEEKFUNC_OK;
    }

    // Result depends first on curl's code, then on the HTTP status: a completed 204 is Success,
    // while a completed 404 is ProtocolError and keeps its reply text and headers. When curl
    // itself failed, the status is whatever had arrived, or 0 if no reply did.
    static void Classify(Transfer& t, CURLcode code) {
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        t.response.status = status;
        if (code == CURLE_OK) {
            if (status >= 400) {
                t.response.result = WebResult::ProtocolError;
                t.response.error = "HTTP status " + std::to_string(status);
            } else {
                t.response.result = WebResult::Success;
            }
            return;
        }
        std::string detail = t.errorText[0] ? std::string(": ") + t.errorText : std::string();
        // Tested before the curl code, because a refusal by OnWrite also arrives as
        // CURLE_WRITE_ERROR and would lose the message with the limit.
        if (t.tooLarge) {
            t.response.result = WebResult::DataProcessingError;
            t.response.error = "The reply is larger than " + std::to_string(t.maxReplyBytes) + " bytes";
        } else if (code == CURLE_BAD_CONTENT_ENCODING || code == CURLE_WRITE_ERROR ||
                   code == CURLE_FILESIZE_EXCEEDED) {
            t.response.result = WebResult::DataProcessingError;
            t.response.error = curl_easy_strerror(code) + detail;
        } else {
            t.response.result = WebResult::ConnectionError;
            t.response.error = curl_easy_strerror(code) + detail;
        }
    }
};

CurlWebTransport::CurlWebTransport() : _impl(std::make_unique<Impl>()) {
    EnsureCurlGlobalInit();
    _impl->multi = curl_multi_init();
    // Lets separate easy handles reuse each other's DNS results and TLS sessions. No lock
    // functions are set on the share, so all of its transfers must run on one thread.
    _impl->share = curl_share_init();
    curl_share_setopt(_impl->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(_impl->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
}

// Order matters: handles leave multi before they are cleaned up, and the share goes last because
// curl will not free it while an easy handle still uses it.
CurlWebTransport::~CurlWebTransport() {
    for (auto& [id, t] : _impl->transfers) curl_multi_remove_handle(_impl->multi, t->easy);
    _impl->transfers.clear();
    curl_multi_cleanup(_impl->multi);
    curl_share_cleanup(_impl->share);
}

void CurlWebTransport::Begin(std::uint64_t id, const Engine::WebRequestSpec& requestSpec,
                             std::function<void(WebResponse)> done) {
    // Captures done by reference, so it works only while done still holds the callback; see the
    // move back after a failed add.
    auto fail = [&](std::string why) {
        WebResponse failed;
        failed.result = WebResult::ConnectionError;
        failed.error = std::move(why);
        done(std::move(failed));
    };
    const auto& o = requestSpec.options;
    for (const auto& [name, value] : o.headers)
        if (HasLineBreak(name) || HasLineBreak(value) || name.empty() || name.find(':') != std::string::npos)
            return fail("The request header \"" + name + "\" has a line break or a colon in its name; " + requestSpec.url +
                        " was not sent");
    if (HasLineBreak(requestSpec.contentType)) return fail("The content type has a line break; " + requestSpec.url + " was not sent");
    if (HasLineBreak(requestSpec.url)) return fail("The address has a line break; it was not sent");

    // The extra trusted certificates are read before anything is set up, so a bad file fails cleanly.
    const std::string* trust = nullptr;
    if (!o.caFile.empty()) {
        // A bundle is cached by path only once it was read successfully, so a failed file is tried
        // again at the next request, while later changes to a loaded file go unnoticed.
        auto cached = _impl->trustBundles.find(o.caFile);
        if (cached == _impl->trustBundles.end()) {
            std::string error;
            std::string bundle = TrustedCertificates(o.caFile, error);
            if (bundle.empty()) return fail(error + "; " + requestSpec.url + " was not sent");
            cached = _impl->trustBundles.emplace(o.caFile, std::move(bundle)).first;
        }
        // Pointers to std::map values survive later insertions, and curl takes its own copy of the
        // blob below.
        trust = &cached->second;
    }


    // Allocated on the heap so that the pointers given to curl stay valid when ownership moves
    // into the map, and later into Poll's finished list.
    auto t = std::make_unique<Impl::Transfer>();
    t->id = id;
    t->done = std::move(done);
    t->body = requestSpec.body;
    t->chunkBytes = o.uploadChunkBytes;
    t->chunkEnd = o.uploadChunkBytes;
    t->onProgress = o.onUploadProgress;
    t->maxReplyBytes = o.maxReplyBytes;
    t->easy = curl_easy_init();
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, requestSpec.url.c_str());
    // Poll gets the Transfer back from the finished easy handle through this pointer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SHARE, _impl->share);
    // Limits both the first address and the redirects to HTTP and HTTPS, so a redirect cannot lead
    // to another scheme curl supports, such as file.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::OnWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // Covers the whole transfer, redirects included; 1.5 seconds becomes 1500 ms, and zero or less
    // sets no limit.
    if (o.timeoutSeconds > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(o.timeoutSeconds * 1000.0));
    if (trust) {
        curl_blob blob{const_cast<char*>(trust->data()), trust->size(), CURL_BLOB_COPY};
        curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
    }
    // Neither takes a pooled connection nor leaves its own behind for a later request.
    if (o.freshConnection) {
        curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    }
    // For other methods the spec's body is not sent. Get needs no branch below, since it is curl's
    // default.
    const bool sendsBody = requestSpec.method == Engine::WebMethod::Post || requestSpec.method == Engine::WebMethod::Put ||
                           requestSpec.method == Engine::WebMethod::Patch;
    if (sendsBody) {
        curl_easy_setopt(e, CURLOPT_READFUNCTION, &Impl::OnRead);
        curl_easy_setopt(e, CURLOPT_READDATA, t.get());
        curl_easy_setopt(e, CURLOPT_SEEKFUNCTION, &Impl::OnSeek);
        curl_easy_setopt(e, CURLOPT_SEEKDATA, t.get());
        if (requestSpec.method == Engine::WebMethod::Put) {
            curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
        } else {
            // No POSTFIELDS are set, so curl pulls the body through OnRead; the size is given so
            // it can send a Content-Length.
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
            // Patch travels as a POST with only the method name replaced.
            if (requestSpec.method == Engine::WebMethod::Patch) curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PATCH");
        }
    } else if (requestSpec.method == Engine::WebMethod::Head) {
        // Tells curl that no body follows; changing just the method name would leave it waiting
        // for one.
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (requestSpec.method == Engine::WebMethod::Delete) {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "DELETE");
    }

    // No interim "100 Continue" round trip, and no content type that the caller did not give.
    t->headers = curl_slist_append(t->headers, "Expect:");
    // A header line that ends at its colon makes curl leave that header out, here its default form
    // type for a POST.
    t->headers = curl_slist_append(t->headers, requestSpec.contentType.empty()
                                                   ? "Content-Type:"
                                                   : ("Content-Type: " + requestSpec.contentType).c_str());
    for (const auto& [name, value] : o.headers)
        t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    if (curl_multi_add_handle(_impl->multi, e) != CURLM_OK) {
        // The callback was moved into the transfer, so it is moved back before fail calls it; the
        // transfer then frees its handle and headers on return.
        done = std::move(t->done);
        return fail("The request could not be started: " + requestSpec.url);
    }
    _impl->transfers.emplace(id, std::move(t));
}

// The callback is destroyed without being called. An unknown or already finished id does nothing.
void CurlWebTransport::Abort(std::uint64_t id) {
    auto it = _impl->transfers.find(id);
    if (it == _impl->transfers.end()) return;
    curl_multi_remove_handle(_impl->multi, it->second->easy);
    _impl->transfers.erase(it);
}

// Does one non-blocking round of work: curl moves what data it can, finished transfers are
// collected, then their callbacks run.
void CurlWebTransport::Poll() {
    if (_impl->transfers.empty()) return;
    int running = 0;
    curl_multi_perform(_impl->multi, &running);
    // Completions run after the pass: a callback may start or abort other requests.
    std::vector<std::unique_ptr<Impl::Transfer>> finished;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(_impl->multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        Impl::Transfer* t = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
        // Copied out first because removing the handle invalidates the message it came from.
        const CURLcode code = message->data.result;
        curl_multi_remove_handle(_impl->multi, message->easy_handle);
        auto it = _impl->transfers.find(t->id);
        if (it == _impl->transfers.end()) continue;
        Impl::Classify(*t, code);
        // Ownership leaves the map before any callback runs, so a callback that calls Begin or
        // Abort cannot disturb this loop or free the transfer it was called from.
        finished.push_back(std::move(it->second));
        _impl->transfers.erase(it);
    }
    for (auto& t : finished) t->done(std::move(t->response));
}

}  // namespace Backends
