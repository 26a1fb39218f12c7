#include "framework/network/KWebBase.h"

namespace Kvo::Network {

namespace {
std::string& Base() {
    static std::string base = "http://127.0.0.1/api";
    return base;
}
}  // namespace

const std::string& KWebBase::BaseUrl() { return Base(); }
void KWebBase::SetBaseUrl(std::string url) { Base() = std::move(url); }

std::string KWebBase::MakeUrl(const std::string& base_url, const std::string& method_name,
                              const std::vector<std::string>& segments) {
    if (segments.size() % 2 != 0)
        throw std::invalid_argument("MakeUrl: segments must hold name and value pairs; got " +
                                    std::to_string(segments.size()) + " entries for " + method_name);
    std::string url = base_url + "/" + method_name;
    for (std::size_t i = 0; i < segments.size(); i += 2) {
        url += i == 0 ? "?" : ",";
        url += segments[i] + "=" + segments[i + 1];
    }
    return url;
}

nlohmann::json KWebBase::ArrayOf(const std::string& text) {
    nlohmann::json reply = Engine::TryParseJson(text);
    if (reply.is_discarded())
        throw KWebResponseError("The reply is no JSON text: \"" + text.substr(0, 64) + "\"");
    if (!reply.is_array() || reply.empty())
        throw KWebResponseError("The reply is no JSON array with a result text first: \"" + text.substr(0, 64) + "\"");
    return reply;
}

std::optional<std::string> KWebBase::ParseWebResponse(const std::string& request) {
    const nlohmann::json reply = ArrayOf(request);
    if (reply[0].is_string()) return reply[0].get<std::string>();
    return std::nullopt;
}

}  // namespace Kvo::Network
