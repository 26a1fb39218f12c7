// API calls through the framework's HTTP client: a method name and query pairs (GET,
// DELETE) or a JSON record (POST, PUT, PATCH) against KWebBase::BaseUrl, the reply read by
// the framework's reply convention. A method that does not fit the arguments answers
// "WrongUse" and sends nothing.
#pragma once

#include "framework/network/KWebBase.h"
#include "framework/network/KWebClient.h"
#include "framework/network/eWebRequestMethod.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kvo::Network {

class KWebRequest {
public:
    static constexpr const char* WrongUse = "WrongUse";

    // The result text; the task fails with KWebResponseError when the reply breaks the convention.
    static Engine::Task<std::optional<std::string>> SendWebMessage(eWebRequestMethod method_type,
                                                                   std::string method_name,
                                                                   std::vector<std::string> parameters) {
        std::optional<std::string> text = co_await Fetch(method_type, std::move(method_name), std::move(parameters));
        if (!text) co_return std::string(WrongUse);
        co_return KWebBase::ParseWebResponse(*text);
    }

    template <class Data>
    static Engine::Task<std::optional<std::string>> SendWebMessage(eWebRequestMethod method_type,
                                                                   std::string method_name, const Data& data) {
        std::optional<std::string> text = co_await Fetch(method_type, std::move(method_name), KWebClient::MakeJsonContent(data));
        if (!text) co_return std::string(WrongUse);
        co_return KWebBase::ParseWebResponse(*text);
    }

    template <class T>
    static Engine::Task<std::pair<std::optional<std::string>, T>> SendWebMessageOf(eWebRequestMethod method_type,
                                                                                   std::string method_name,
                                                                                   std::vector<std::string> parameters) {
        std::optional<std::string> text = co_await Fetch(method_type, std::move(method_name), std::move(parameters));
        if (!text) co_return std::pair<std::optional<std::string>, T>{std::string(WrongUse), T{}};
        co_return KWebBase::ParseWebResponse<T>(*text);
    }

    template <class T, class Data>
    static Engine::Task<std::pair<std::optional<std::string>, T>> SendWebMessageOf(eWebRequestMethod method_type,
                                                                                   std::string method_name,
                                                                                   const Data& data) {
        std::optional<std::string> text = co_await Fetch(method_type, std::move(method_name), KWebClient::MakeJsonContent(data));
        if (!text) co_return std::pair<std::optional<std::string>, T>{std::string(WrongUse), T{}};
        co_return KWebBase::ParseWebResponse<T>(*text);
    }

private:
    // The reply text (empty after a failed request), or none when the method does not fit.
    static Engine::Task<std::optional<std::string>> Fetch(eWebRequestMethod method_type, std::string method_name,
                                                          std::vector<std::string> parameters);
    static Engine::Task<std::optional<std::string>> Fetch(eWebRequestMethod method_type, std::string method_name,
                                                          KWebContent body);
};

}  // namespace Kvo::Network
