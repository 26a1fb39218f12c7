// API calls through the engine's own web requests: GET, form POST, multipart POST and PUT
// against KWebBase::BaseUrl, read by the framework's reply convention. A connection error
// is written to the error log and gives none; an HTTP error status still gives its reply.
#pragma once

#include "engine/core/Task.h"
#include "engine/net/WebRequest.h"
#include "framework/network/KWebBase.h"
#include "framework/network/eWebRequestMethod.h"

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace Kvo::Network {

// What the second form of SendWebMessageText takes as its first and second data.
using KEngineWebData = std::variant<std::monostate, Engine::WebForm,
                                    std::vector<Engine::MultipartSection>, std::string, std::vector<std::uint8_t>>;

// Data that fits none of the forms of its method: no request can be made.
class KEngineWebRequestError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class KEngineWebRequest {
public:
    static Engine::Task<std::optional<Engine::WebResponse>> SendWebRequest(Engine::WebRequest req);

    // GET of the address, or a form POST whose body is parameters[0] (the pairs stand in the
    // address as well); the empty text for other methods or no reply.
    static Engine::Task<std::string> SendWebMessageText(eWebRequestMethod method_type, std::string method_name,
                                                        std::vector<std::string> parameters);
    static Engine::Task<std::string> SendWebMessageText(eWebRequestMethod method_type, std::string method_name,
                                                        KEngineWebData data1, KEngineWebData data2);

    static Engine::Task<std::optional<std::string>> SendWebMessage(eWebRequestMethod method_type, std::string method_name,
                                                                   std::vector<std::string> parameters) {
        const std::string text = co_await SendWebMessageText(method_type, std::move(method_name), std::move(parameters));
        co_return KWebBase::ParseWebResponse(text);
    }
    static Engine::Task<std::optional<std::string>> SendWebMessage(eWebRequestMethod method_type, std::string method_name,
                                                                   KEngineWebData data1, KEngineWebData data2) {
        const std::string text =
            co_await SendWebMessageText(method_type, std::move(method_name), std::move(data1), std::move(data2));
        co_return KWebBase::ParseWebResponse(text);
    }
    template <class T>
    static Engine::Task<std::pair<std::optional<std::string>, T>> SendWebMessageOf(eWebRequestMethod method_type,
                                                                                   std::string method_name,
                                                                                   std::vector<std::string> parameters) {
        const std::string text = co_await SendWebMessageText(method_type, std::move(method_name), std::move(parameters));
        co_return KWebBase::ParseWebResponse<T>(text);
    }
    template <class T>
    static Engine::Task<std::pair<std::optional<std::string>, T>> SendWebMessageOf(eWebRequestMethod method_type,
                                                                                   std::string method_name,
                                                                                   KEngineWebData data1,
                                                                                   KEngineWebData data2) {
        const std::string text =
            co_await SendWebMessageText(method_type, std::move(method_name), std::move(data1), std::move(data2));
        co_return KWebBase::ParseWebResponse<T>(text);
    }
};

}  // namespace Kvo::Network
