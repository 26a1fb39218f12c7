#include "framework/network/KEngineWebRequest.h"

#include "framework/base/KLogger.h"

namespace Kvo::Network {

using Engine::WebRequest;

Engine::Task<std::optional<Engine::WebResponse>> KEngineWebRequest::SendWebRequest(WebRequest req) {
    Engine::WebResponse reply = co_await req;
    if (reply.result == Engine::WebResult::ConnectionError) {
        KLogger::WriteError("{0}", reply.error);
        co_return std::nullopt;
    }
    co_return reply;
}

namespace {
Engine::Task<std::string> TextOf(WebRequest request) {
    std::optional<Engine::WebResponse> reply = co_await KEngineWebRequest::SendWebRequest(std::move(request));
    co_return reply ? reply->text : std::string();
}
}  // namespace

Engine::Task<std::string> KEngineWebRequest::SendWebMessageText(eWebRequestMethod method_type, std::string method_name,
                                                                std::vector<std::string> parameters) {
    const std::string address = KWebBase::MakeUrl(KWebBase::BaseUrl(), method_name, parameters);
    if (method_type == eWebRequestMethod::Get) co_return co_await TextOf(WebRequest::Get(address));
    if (method_type == eWebRequestMethod::Post) {
        std::string body = parameters.empty() ? std::string() : parameters[0];
        co_return co_await TextOf(WebRequest::Post(address, std::move(body), "application/x-www-form-urlencoded"));
    }
    co_return std::string();
}

Engine::Task<std::string> KEngineWebRequest::SendWebMessageText(eWebRequestMethod method_type, std::string method_name,
                                                                KEngineWebData data1, KEngineWebData data2) {
    const std::string address = KWebBase::MakeUrl(KWebBase::BaseUrl(), method_name, {});
    using Sections = std::vector<Engine::MultipartSection>;
    using Bytes = std::vector<std::uint8_t>;
    if (method_type == eWebRequestMethod::Get) co_return co_await TextOf(WebRequest::Get(address));
    if (method_type == eWebRequestMethod::Post) {
        if (const Engine::WebForm* form = std::get_if<Engine::WebForm>(&data1)) {
            co_return co_await TextOf(WebRequest::PostForm(address, *form));
        }
        if (const Sections* sections = std::get_if<Sections>(&data1)) {
            std::string boundary;
            if (const Bytes* b = std::get_if<Bytes>(&data2)) boundary.assign(b->begin(), b->end());
            co_return co_await TextOf(WebRequest::PostMultipart(address, *sections, boundary, Engine::WebRequestOptions()));
        }
        throw KEngineWebRequestError("SendWebMessageText: a POST takes a form or multipart sections; " +
                                     method_name + " was not sent");
    }
    if (method_type == eWebRequestMethod::Put) {
        if (const std::string* text = std::get_if<std::string>(&data1))
            co_return co_await TextOf(WebRequest::Put(address, *text, "text/plain; charset=utf-8", Engine::WebRequestOptions()));
        if (const Bytes* bytes = std::get_if<Bytes>(&data1))
            co_return co_await TextOf(WebRequest::Put(address, std::string(bytes->begin(), bytes->end())));
        throw KEngineWebRequestError("SendWebMessageText: a PUT takes a text or bytes; " + method_name + " was not sent");
    }
    co_return std::string();
}

}  // namespace Kvo::Network
