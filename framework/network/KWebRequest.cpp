/*
 * Picks the client call for an API method, with one overload for query pairs and one for a body.
 * Both return none when the method does not fit, which SendWebMessage and SendWebMessageOf turn
 * into WrongUse.
 */
#include "framework/network/KWebRequest.h"

namespace Kvo::Network {

Engine::Task<std::optional<std::string>> KWebRequest::Fetch(eWebRequestMethod method_type, std::string method_name,
                                                            std::vector<std::string> parameters) {
    const std::string address = KWebBase::MakeUrl(KWebBase::BaseUrl(), method_name, parameters);
    if (method_type == eWebRequestMethod::Get) co_return co_await KWebClient::GetStringAsync(address);
    if (method_type == eWebRequestMethod::Delete) co_return co_await KWebClient::DeleteStringAsync(address);
    // Post, Put and Patch end here. A failed GET instead returns an empty text, which is not none
    // and goes on to the reply parser.
    co_return std::nullopt;
}

Engine::Task<std::optional<std::string>> KWebRequest::Fetch(eWebRequestMethod method_type, std::string method_name,
                                                            KWebContent body) {
    // The query list is empty because the record travels in the body.
    const std::string address = KWebBase::MakeUrl(KWebBase::BaseUrl(), method_name, {});
    if (method_type == eWebRequestMethod::Post) co_return co_await KWebClient::PostStringAsync(address, std::move(body));
    if (method_type == eWebRequestMethod::Put) co_return co_await KWebClient::PutStringAsync(address, std::move(body));
    if (method_type == eWebRequestMethod::Patch) co_return co_await KWebClient::PatchStringAsync(address, std::move(body));
    co_return std::nullopt;
}

}  // namespace Kvo::Network
