// The engine's web requests: a URL-encoded form POST (fields in the order given), GET, PUT,
// DELETE and multipart POST, sent by the running WebRequests system and finished on the main
// thread. A WebRequest is a shared handle: await it in a routine or a task, or give it a
// completion callback; the result says which of four ways it ended.
//
//   WebForm form;
//   form.Add("gameNo", "17").Add("uuid", uuid);
//   WebRequest request = WebRequest::PostForm(url, form, {.timeoutSeconds = 10});
//   WebResponse reply = co_await request;
//   if (reply.result == WebResult::Success) Use(reply.text);
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

enum class WebMethod { Get, Post, Put, Delete, Head, Patch };
const char* WebMethodName(WebMethod method);

enum class WebResult {
    InProgress,
    Success,
    // No reply: refused, unreachable, timed out, reset, certificate refused, no web backend.
    ConnectionError,
    // A reply with an HTTP error status (400 and above); its status, headers and text are kept.
    ProtocolError,
    // A reply that could not be taken in: too large, or a body in an encoding it cannot undo.
    DataProcessingError,
};
const char* WebResultName(WebResult result);

using WebHeaders = std::vector<std::pair<std::string, std::string>>;

// Fields of a URL-encoded form, in the order they were added (names may repeat).
class WebForm {
public:
    WebForm() = default;
    WebForm(std::initializer_list<std::pair<std::string, std::string>> fields) : _fields(fields) {}
    WebForm& Add(std::string name, std::string value) {
        _fields.emplace_back(std::move(name), std::move(value));
        return *this;
    }
    const std::vector<std::pair<std::string, std::string>>& Fields() const { return _fields; }
    bool Empty() const { return _fields.empty(); }
    // "a=1&b=x+y", bytes outside the form encoding's safe set as %XX (UTF-8 in, UTF-8 out).
    std::string Encode() const;
    // One name or value in the form encoding (space as '+').
    static std::string Escape(std::string_view text);

private:
    std::vector<std::pair<std::string, std::string>> _fields;
};

// One part of a multipart form body.
struct MultipartSection {
    std::string name;
    std::string data;
    std::string fileName;     // empty: a plain field
    std::string contentType;  // empty: none given (a plain field) or application/octet-stream (a file)
};

struct WebUploadProgress {
    std::uint64_t bytesSent = 0;
    std::uint64_t bytesToSend = 0;
    int percent = 0;
};

// What every request may set; the defaults suit a call to a web service.
struct WebRequestOptions {
    // The whole request's limit, connection included; 0 waits as long as the server holds on.
    double timeoutSeconds = 30.0;
    // A PEM file of certificates trusted besides the system's store (a service's own
    // certificate); empty: the system's default from WebRequests, else the store alone.
    std::string caFile;
    WebHeaders headers;
    // A reply body above this size ends the request as a data-processing error.
    std::size_t maxReplyBytes = std::size_t{64} << 20;
    // A connection of its own, closed afterwards (long polls hold theirs for a long time).
    bool freshConnection = false;
    // When set, the body is handed out in pieces of this size and each piece handed out is
    // reported to onUploadProgress (on the main thread); 0 hands out the body as it is asked for.
    std::size_t uploadChunkBytes = 0;
    std::function<void(const WebUploadProgress&)> onUploadProgress;
};

// Everything the transport needs to send one request.
struct WebRequestSpec {
    WebMethod method = WebMethod::Get;
    std::string url;
    std::string body;
    std::string contentType;  // empty: no Content-Type of the body
    WebRequestOptions options;
};

struct WebResponse {
    WebResult result = WebResult::InProgress;
    long status = 0;  // the HTTP status, 0 when no reply came
    WebHeaders headers;
    std::string text;
    // Why it failed, for the log: the transport's own words (empty on success).
    std::string error;

    // The first header of that name, case-insensitive; empty when absent.
    std::string Header(std::string_view name) const;
};

class WebRequests;

namespace Detail {
struct WebRequestState {
    std::uint64_t id = 0;
    WebRequestSpec requestSpec;
    WebResponse response;
    bool done = false;
    WebRequests* owner = nullptr;  // cleared when the system goes
    std::vector<std::function<void(const WebResponse&)>> callbacks;
    std::vector<std::coroutine_handle<>> waiters;
};
}  // namespace Detail

class WebRequest {
public:
    // A request that was never sent: done, a connection error.
    WebRequest();

    // Each comes with and without options: g++ 12 miscompiles defaulted class arguments of a
    // call inside a co_await (the temporary's strings end up pointing into the coroutine frame).
    static WebRequest Get(std::string url);
    static WebRequest Get(std::string url, WebRequestOptions options);
    static WebRequest PostForm(std::string url, const WebForm& form);
    static WebRequest PostForm(std::string url, const WebForm& form, WebRequestOptions options);
    // A POST of any body with its media type (JSON, bytes).
    static WebRequest Post(std::string url, std::string body, std::string contentType);
    static WebRequest Post(std::string url, std::string body, std::string contentType, WebRequestOptions options);
    // An empty boundary picks a random one that no section contains.
    static WebRequest PostMultipart(std::string url, const std::vector<MultipartSection>& sections);
    static WebRequest PostMultipart(std::string url, const std::vector<MultipartSection>& sections,
                                    std::string boundary, WebRequestOptions options);
    // A PUT of bytes (application/octet-stream) or of a body with its media type.
    static WebRequest Put(std::string url, std::string body);
    static WebRequest Put(std::string url, std::string body, std::string contentType, WebRequestOptions options);
    static WebRequest Delete(std::string url);
    static WebRequest Delete(std::string url, WebRequestOptions options);
    // Sends through the running system (WebRequests::Current()); with none, the request
    // ends at once as a connection error.
    static WebRequest Send(WebRequestSpec requestSpec);

    // The multipart body of the sections with that boundary (also for tests and wrappers).
    static std::string MultipartBody(const std::vector<MultipartSection>& sections, std::string_view boundary);

    const std::string& Url() const { return _state->requestSpec.url; }
    WebMethod Method() const { return _state->requestSpec.method; }
    bool IsDone() const { return _state->done; }
    WebResult Result() const { return _state->response.result; }
    long Status() const { return _state->response.status; }
    const std::string& Text() const { return _state->response.text; }
    const std::string& Error() const { return _state->response.error; }
    const WebResponse& Response() const { return _state->response; }

    // Runs at completion on the main thread, or at once when already done.
    void OnCompleted(std::function<void(const WebResponse&)> callback) const;
    // Ends a request under way as a connection error ("aborted"); nothing when done.
    void Abort() const;

    bool await_ready() const { return IsDone(); }
    void await_suspend(std::coroutine_handle<> waiter) const { _state->waiters.push_back(waiter); }
    WebResponse await_resume() const { return _state->response; }

private:
    friend class WebRequests;
    explicit WebRequest(std::shared_ptr<Detail::WebRequestState> state) : _state(std::move(state)) {}
    std::shared_ptr<Detail::WebRequestState> _state;
};

}  // namespace Engine
