/*
 * Sends HTTP requests through the engine and reshapes the replies. The POST, GET, PUT and DELETE
 * calls funnel into Core, which moves to the main thread, reads the shared time-out and headers,
 * sends, and reduces the outcome to a response or none; small adapters then turn that into text, a
 * stream or bytes. The long poll and the upload go around Core with options of their own, so the
 * shared time-out and default headers do not reach them. The shared settings and the upload
 * progress handlers live in one process-wide state object. The content builders only prepare
 * bodies and send nothing.
 */
#include "framework/network/KWebClient.h"

#include "engine/core/MainThreadDispatcher.h"
#include "framework/base/KLogger.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace Kvo::Network {

using Engine::Task;
using Engine::WebMethod;
using Engine::WebRequest;
using Engine::WebRequestOptions;
using Engine::WebResult;

namespace {

// The member initialisers double as the reset state: ResetForTests assigns a freshly built object
// over the shared one.
struct ClientState {
    std::map<std::string, std::vector<std::string>> headers{{KWebClient::CONTENT_TYPE, {"application/json"}}};
    // Taken from a default-built options object, so it follows the engine's own default instead of
    // repeating the number.
    double timeout = WebRequestOptions().timeoutSeconds;
    std::vector<KWebClient::ProgressCallback> progress;
};

// Built on first use, so code that runs during static initialisation of another source file can
// already call the setters.
ClientState& State() {
    static ClientState state;
    return state;
}

// Flattens each header's values into one comma-separated line: {"a", "b"} goes out as "a, b". The
// separator depends on the text so far, so an empty first value leaves no leading comma: {"", "b"}
// gives "b".
Engine::WebHeaders HeaderList() {
    Engine::WebHeaders list;
    for (const auto& [name, values] : State().headers) {
        std::string joined;
        for (const auto& v : values) joined += (joined.empty() ? "" : ", ") + v;
        list.emplace_back(name, joined);
    }
    return list;
}

// Continues on the main thread: at once when already there, else from the dispatcher at the
// start of the next frame.
struct MainThreadAwaiter {
    // Without a dispatcher the coroutine carries on where it is. This test also guards
    // await_suspend, which uses the dispatcher without checking it.
    bool await_ready() const {
        const auto* dispatcher = Engine::MainThreadDispatcher::Current();
        return dispatcher == nullptr || dispatcher->IsMainThread();
    }
    void await_suspend(std::coroutine_handle<> h) const {
        // The handle is captured by value because the main thread may resume the coroutine, and
        // end this awaiter's life, before Post has returned. Nothing may touch the awaiter after
        // this call.
        Engine::MainThreadDispatcher::Current()->Post([h] { h.resume(); });
    }
    void await_resume() const {}
};

// Resumes the awaiting coroutine at the start of the next frame.
struct NextFrameAwaiter {
    // Unlike MainThreadAwaiter this suspends on the main thread too; only a missing dispatcher
    // skips the wait.
    bool await_ready() const { return Engine::MainThreadDispatcher::Current() == nullptr; }
    void await_suspend(std::coroutine_handle<> h) const {
        Engine::MainThreadDispatcher::Current()->Post([h] { h.resume(); });
    }
    void await_resume() const {}
};

KWebClient::Bytes ToBytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

// The arguments are taken by value so that they live in the coroutine's frame across the
// suspensions. `name` is a bare pointer and must outlive the task; the callers pass string
// literals.
Task<std::optional<KWebResponse>> KWebClient::Core(WebMethod method, std::string url,
                                                   std::optional<KWebContent> content, const char* name) {
    // Callers may be on any thread; the engine's requests are made and finished on the main one.
    co_await MainThreadAwaiter{};
    WebRequestOptions options;
    // Time-out and headers are read after the switch of thread, so a change made between the call
    // and that moment still applies to this request.
    options.timeoutSeconds = State().timeout;
    options.headers = HeaderList();
    Engine::WebRequestSpec requestSpec;
    requestSpec.method = method;
    requestSpec.url = std::move(url);
    // Without content the body and media type keep the defaults of the request spec.
    if (content) {
        requestSpec.body = std::move(content->data);
        requestSpec.contentType = std::move(content->mediaType);
    }
    requestSpec.options = std::move(options);
    const Engine::WebResponse reply = co_await WebRequest::Send(std::move(requestSpec));
    // Both tests must hold: a 304 that the engine reports as Success still yields none, with only
    // the line below in the log.
    if (reply.result == WebResult::Success && reply.status >= 200 && reply.status <= 299)
        co_return KWebResponse{reply.status, reply.headers, reply.text};
    // A reply with an error status is dropped quietly; a failure to get one is written out in full.
    if (reply.result != WebResult::ProtocolError && reply.result != WebResult::Success) KLogger::Write("{0}", reply.error);
    // Only a log text: nothing is sent again here, and repeating the request is up to the caller.
    KLogger::Write("{0} : Retry..?", name);
    co_return std::nullopt;
}

Task<std::optional<KWebResponse>> KWebClient::PostAsync(std::string url, KWebContent content) {
    return Core(WebMethod::Post, std::move(url), std::move(content), "PostAsync");
}
Task<std::optional<KWebResponse>> KWebClient::GetAsync(std::string url) {
    return Core(WebMethod::Get, std::move(url), std::nullopt, "GetAsync");
}
Task<std::optional<KWebResponse>> KWebClient::PutAsync(std::string url, KWebContent content) {
    return Core(WebMethod::Put, std::move(url), std::move(content), "PutAsync");
}
Task<std::optional<KWebResponse>> KWebClient::DeleteAsync(std::string url) {
    return Core(WebMethod::Delete, std::move(url), std::nullopt, "DeleteAsync");
}
Task<std::optional<KWebResponse>> KWebClient::PatchAsync(std::string, KWebContent) {
    co_await NextFrameAwaiter{};
    co_return std::nullopt;
}

namespace {
// A failed request and a successful one with an empty body both become "". A caller that must tell
// them apart needs the optional response instead.
Task<std::string> AsText(Task<std::optional<KWebResponse>> core) {
    auto response = co_await core;
    co_return response ? response->Body : std::string();
}
// No response gives a null pointer, to be tested before reading; an empty body gives a valid
// stream that is already at its end.
Task<KWebClient::Stream> AsStream(Task<std::optional<KWebResponse>> core) {
    auto response = co_await core;
    if (!response) co_return nullptr;
    co_return std::make_shared<std::istringstream>(std::move(response->Body));
}
// Keeps the difference that AsText loses: none for no response, an empty vector for an empty body.
Task<std::optional<KWebClient::Bytes>> AsBytes(Task<std::optional<KWebResponse>> core) {
    auto response = co_await core;
    if (!response) co_return std::nullopt;
    co_return ToBytes(response->Body);
}
}  // namespace

// The readers from here on pair a verb's call with the adapter for the wanted form, so the status
// test and logging stay in Core. The Patch readers are handed none and so give empty text, a null
// stream or no bytes.
Task<std::string> KWebClient::PostStringAsync(std::string url, KWebContent c) { return AsText(PostAsync(std::move(url), std::move(c))); }
Task<std::string> KWebClient::GetStringAsync(std::string url) { return AsText(GetAsync(std::move(url))); }
Task<std::string> KWebClient::PutStringAsync(std::string url, KWebContent c) { return AsText(PutAsync(std::move(url), std::move(c))); }
Task<std::string> KWebClient::DeleteStringAsync(std::string url) { return AsText(DeleteAsync(std::move(url))); }
Task<std::string> KWebClient::PatchStringAsync(std::string url, KWebContent c) { return AsText(PatchAsync(std::move(url), std::move(c))); }
Task<KWebClient::Stream> KWebClient::PostStreamAsync(std::string url, KWebContent c) { return AsStream(PostAsync(std::move(url), std::move(c))); }
Task<KWebClient::Stream> KWebClient::GetStreamAsync(std::string url) { return AsStream(GetAsync(std::move(url))); }
Task<KWebClient::Stream> KWebClient::PutStreamAsync(std::string url, KWebContent c) { return AsStream(PutAsync(std::move(url), std::move(c))); }
Task<KWebClient::Stream> KWebClient::DeleteStreamAsync(std::string url) { return AsStream(DeleteAsync(std::move(url))); }
Task<KWebClient::Stream> KWebClient::PatchStreamAsync(std::string url, KWebContent c) { return AsStream(PatchAsync(std::move(url), std::move(c))); }
Task<std::optional<KWebClient::Bytes>> KWebClient::PostBinaryAsync(std::string url, KWebContent c) { return AsBytes(PostAsync(std::move(url), std::move(c))); }
Task<std::optional<KWebClient::Bytes>> KWebClient::GetByteArrayAsync(std::string url) { return AsBytes(GetAsync(std::move(url))); }
Task<std::optional<KWebClient::Bytes>> KWebClient::PutByteArrayAsync(std::string url, KWebContent c) { return AsBytes(PutAsync(std::move(url), std::move(c))); }
Task<std::optional<KWebClient::Bytes>> KWebClient::DeleteByteArrayAsync(std::string url) { return AsBytes(DeleteAsync(std::move(url))); }
Task<std::optional<KWebClient::Bytes>> KWebClient::PatchByteArrayAsync(std::string url, KWebContent c) { return AsBytes(PatchAsync(std::move(url), std::move(c))); }

Task<std::string> KWebClient::LongPollingAsync(std::string url) {
    co_await MainThreadAwaiter{};
    WebRequestOptions options;
    // Zero switches the time-out off, so the server may hold the request for as long as it has
    // nothing to say.
    options.timeoutSeconds = 0;
    options.freshConnection = true;
    const Engine::WebResponse reply = co_await WebRequest::Get(std::move(url), std::move(options));
    // Only a connection error throws. Other outcomes, an error status included, return whatever
    // text the reply holds.
    if (reply.result == WebResult::ConnectionError) throw KWebClientError("LongPollingAsync: " + reply.error);
    co_return reply.text;
}

Task<bool> KWebClient::BinaryUpload(std::string url, std::string content_type, Bytes data, ProgressCallback fun_progress) {
    co_await MainThreadAwaiter{};
    // An empty callback is left out, since calling an empty std::function throws. The list is
    // changed after the switch to the main thread, and only ResetForTests clears it.
    if (fun_progress) State().progress.push_back(std::move(fun_progress));
    KLogger::Write("BinaryUpload Try");
    WebRequestOptions options;
    options.timeoutSeconds = 0;
    // Assigns the whole list, so the shared default headers are not part of an upload.
    options.headers = {{CONTENT_TYPE, content_type}};
    // The constant is 1 << 20 = 1048576 bytes, so a body of 2500000 bytes takes three pieces.
    options.uploadChunkBytes = UploadChunkBytes;
    // Captures nothing and looks the handlers up at each report, so one registered during an
    // upload receives the reports that follow.
    options.onUploadProgress = [](const Engine::WebUploadProgress& report) {
        // A handler may add another upload's handler while reporting: walk a copy.
        const auto handlers = State().progress;
        for (const auto& handler : handlers) handler(report);
    };
    // The body's real media type goes out too: the underscore header alone names none.
    const Engine::WebResponse reply =
        co_await WebRequest::Post(std::move(url), std::string(data.begin(), data.end()), content_type, std::move(options));
    // The engine's result alone decides here; Core also compares the status with 200 to 299.
    if (reply.result != WebResult::Success) {
        KLogger::Write("BinaryUpload Fail : {0}", reply.error);
        co_return false;
    }
    KLogger::Write("BinaryUpload Complate");
    co_return true;
}

Task<bool> KWebClient::BinaryUpload(std::string url, std::string content_type, Bytes data, int retry_count,
                                    ProgressCallback fun_progress) {
    // Passes copies, because the inner upload consumes its arguments and a further attempt needs
    // them intact. A retry_count of 2 allows three attempts in all; zero or less allows just this
    // one.
    bool done = co_await BinaryUpload(url, content_type, data, fun_progress);
    for (int retries = 0; !done && retries < retry_count; ++retries)
        done = co_await BinaryUpload(url, content_type, data, fun_progress);
    co_return done;
}

// Replaces all earlier values, while AddDefaultHeader appends: setting "x" and then adding "y"
// sends "x, y". Names are compared exactly, so "Accept" and "accept" are two entries.
void KWebClient::SetDefaultHeader(const std::string& name, const std::string& value) { State().headers[name] = {value}; }
void KWebClient::SetDefaultHeader(const std::string& name, const std::vector<std::string>& values) {
    State().headers[name] = values;
}
void KWebClient::AddDefaultHeader(const std::string& name, const std::string& value) {
    // The index operator first creates an empty list for an unknown name, so adding works without
    // a prior set.
    State().headers[name].push_back(value);
}
void KWebClient::AddDefaultHeader(const std::string& name, const std::vector<std::string>& values) {
    auto& list = State().headers[name];
    list.insert(list.end(), values.begin(), values.end());
}
void KWebClient::RemoveDefaultHeader(const std::string& name, const std::string&) { State().headers.erase(name); }
// Hands out the live map, not a copy: later changes show through the reference.
const std::map<std::string, std::vector<std::string>>& KWebClient::DefaultHeaders() { return State().headers; }
void KWebClient::SetTimeout(double seconds) { State().timeout = seconds; }
void KWebClient::ResetForTests() { State() = ClientState(); }

// Gives one compact object whose values stay strings: a = 1 becomes {"a":"1"}. The library throws
// when a text is not valid UTF-8.
KWebContent KWebClient::MakeJsonContent(const std::map<std::string, std::string>& data) {
    return MakeJsonText(nlohmann::json(data).dump());
}
KWebContent KWebClient::MakeJsonText(std::string json) { return {std::move(json), "application/json; charset=utf-8", {}}; }

KWebContent KWebClient::MakeMultiformContent(const std::vector<KWebContent>& basic_contents) {
    std::vector<Engine::MultipartSection> sections;
    for (std::size_t i = 0; i < basic_contents.size(); ++i) {
        const auto& c = basic_contents[i];
        // Unnamed contents are numbered by their place in the whole list, from zero: an unnamed
        // second entry becomes "content1" even when the first has a name.
        sections.push_back({c.name.empty() ? "content" + std::to_string(i) : c.name, c.data, "", c.mediaType});
    }
    std::string boundary = "KvoBoundary" + std::to_string(reinterpret_cast<std::uintptr_t>(&basic_contents) ^ sections.size());
    // A boundary found inside a section's data would end that section early, so it grows by an "x"
    // until no data contains it. The loop ends at the latest when the boundary is longer than the
    // longest section.
    while (true) {
        bool clash = false;
        for (const auto& s : sections) clash = clash || s.data.find(boundary) != std::string::npos;
        if (!clash) break;
        boundary += "x";
    }
    // The media type must carry the same boundary the body was built with, or the receiver cannot
    // split the form.
    return {WebRequest::MultipartBody(sections, boundary), "multipart/form-data; boundary=" + boundary, {}};
}

std::optional<KWebContent> KWebClient::MakeStreamContent(const Bytes&) { return std::nullopt; }
std::optional<KWebContent> KWebClient::MakeByteArrayContent(const Bytes&) { return std::nullopt; }

}  // namespace Kvo::Network
