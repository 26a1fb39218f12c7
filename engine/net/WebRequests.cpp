#include "engine/net/WebRequests.h"

#include "engine/base/Log.h"
#include "engine/core/MainThreadDispatcher.h"

#include <exception>
#include <vector>

namespace Engine {

WebRequests::WebRequests() = default;

WebRequests::~WebRequests() {
    SetTransport(nullptr);
}

void WebRequests::SetTransport(std::unique_ptr<WebTransport> transport) {
    // The old transport goes first, so none of its callbacks can arrive for the requests ended here.
    auto old = std::move(_transport);
    _transport = std::move(transport);
    auto pending = std::move(_inFlight);
    _inFlight.clear();
    for (auto& [id, state] : pending) {
        if (old) old->Abort(id);
        WebResponse stopped;
        stopped.result = WebResult::ConnectionError;
        stopped.error = "The web request system stopped before " + state->requestSpec.url + " finished";
        Complete(state, std::move(stopped));
    }
}

WebRequest WebRequests::Send(WebRequestSpec requestSpec) {
    auto state = std::make_shared<Detail::WebRequestState>();
    state->id = _nextId++;
    if (requestSpec.options.caFile.empty()) requestSpec.options.caFile = _defaultCaFile;
    state->requestSpec = std::move(requestSpec);
    WebRequest request(state);
    // The transport and every completion belong to the main thread; a request from another
    // thread would race them, so it is refused rather than sent.
    if (const MainThreadDispatcher* dispatcher = MainThreadDispatcher::Current(); dispatcher && !dispatcher->IsMainThread()) {
        WebResponse refused;
        refused.result = WebResult::ConnectionError;
        refused.error = "Web requests are sent from the main thread: " + state->requestSpec.url + " was not sent";
        state->response = std::move(refused);
        state->done = true;
        return request;
    }
    if (!_transport) {
        WebResponse failed;
        failed.result = WebResult::ConnectionError;
        failed.error = "No web backend is installed: " + std::string(WebMethodName(state->requestSpec.method)) + " " +
                       state->requestSpec.url + " was not sent";
        Complete(state, std::move(failed));
        return request;
    }
    state->owner = this;
    _inFlight.emplace(state->id, state);
    const std::uint64_t id = state->id;
    _transport->Begin(id, state->requestSpec, [this, id](WebResponse response) { Finish(id, std::move(response)); });
    return request;
}

MailResult WebRequests::SendMail(const MailSettings& settings, const MailMessage& message) {
    if (!_mail) return {false, "No mail backend is installed: the mail to " + std::to_string(message.to.size()) +
                                   " receiver(s) was not sent"};
    return _mail->Send(settings, message);
}

void WebRequests::Advance() {
    if (_transport && !_inFlight.empty()) _transport->Poll();
}

void WebRequests::Abort(Detail::WebRequestState& state) {
    auto it = _inFlight.find(state.id);
    if (it == _inFlight.end()) return;
    auto keep = it->second;
    _inFlight.erase(it);
    if (_transport) _transport->Abort(state.id);
    WebResponse aborted;
    aborted.result = WebResult::ConnectionError;
    aborted.error = "The request to " + keep->requestSpec.url + " was aborted";
    Complete(keep, std::move(aborted));
}

void WebRequests::Finish(std::uint64_t id, WebResponse response) {
    auto it = _inFlight.find(id);
    if (it == _inFlight.end()) return;
    auto state = it->second;
    _inFlight.erase(it);
    Complete(state, std::move(response));
}

void WebRequests::Complete(const std::shared_ptr<Detail::WebRequestState>& state, WebResponse response) {
    if (state->done) return;
    if (response.result == WebResult::InProgress) response.result = WebResult::ConnectionError;
    state->response = std::move(response);
    state->done = true;
    state->owner = nullptr;
    auto callbacks = std::move(state->callbacks);
    auto waiters = std::move(state->waiters);
    state->callbacks.clear();
    state->waiters.clear();
    for (auto& callback : callbacks) {
        // One failing callback must not keep the others (or the frame) from running.
        try {
            callback(state->response);
        } catch (const std::exception& e) {
            Log::Error("A web request's completion callback failed (" + state->requestSpec.url + "): " + e.what());
        } catch (...) {
            Log::Error("A web request's completion callback failed (" + state->requestSpec.url + ")");
        }
    }
    for (auto waiter : waiters) waiter.resume();
}

}  // namespace Engine
