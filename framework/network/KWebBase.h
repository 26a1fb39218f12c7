// The API base address, request addresses from a method name and query pairs, and the
// reply convention: a JSON array whose element 0 is the result text and element 1, when
// present, the payload.
#pragma once

#include "engine/base/JsonText.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Kvo::Network {

// A reply that does not follow the convention (no JSON, not an array, an empty array).
class KWebResponseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class KWebBase {
public:
    template <class T>
    struct WebJsonResponse {
        std::optional<std::string> Result;
        T Data{};
    };

    // Without a trailing slash; a plain-HTTP address on this machine until callers set theirs.
    static const std::string& BaseUrl();
    static void SetBaseUrl(std::string url);

    // base + "/" + method, then "?name=value,name=value" for the pairs of `segments`, inserted
    // as they are. An odd count is a programmer's error (std::invalid_argument).
    static std::string MakeUrl(const std::string& base_url, const std::string& method_name,
                               const std::vector<std::string>& segments);

    // Element 0 when it is a string, else none; KWebResponseError for text that is no JSON
    // array or an empty array.
    static std::optional<std::string> ParseWebResponse(const std::string& request);

    // Result text and payload; on any error the error's message and T's empty value.
    template <class T>
    static std::pair<std::optional<std::string>, T> ParseWebResponse(const std::string& response) {
        try {
            const nlohmann::json reply = ArrayOf(response);
            std::optional<std::string> result;
            if (reply[0].is_string()) result = reply[0].get<std::string>();
            T data{};
            if (reply.size() >= 2) data = Engine::ParseJson(reply[1].dump()).get<T>();
            return {std::move(result), std::move(data)};
        } catch (const std::exception& e) {
            return {std::string(e.what()), T{}};
        }
    }

private:
    static nlohmann::json ArrayOf(const std::string& text);
};

}  // namespace Kvo::Network
