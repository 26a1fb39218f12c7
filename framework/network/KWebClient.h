// The framework's general HTTP client: GET, POST, PUT and DELETE through the engine's web
// requests (one connection pool, shared default headers), the body as text, stream or bytes,
// a long poll on a connection of its own, and a large upload in 1 MiB pieces with progress
// reports and retries. Every operation is a task and may be called from any thread: the
// request itself is made on the main thread (from the next frame when called elsewhere),
// where the engine finishes it, so continuations run there.
#pragma once

#include "engine/core/Task.h"
#include "engine/net/WebRequest.h"
#include "framework/data/serialization/KUtilSerialization.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kvo::Network {

// A request body: bytes and their media type (a multipart form's includes its boundary).
struct KWebContent {
    std::string data;
    std::string mediaType;
    // The section's name inside a multipart form (empty: "content" and its position).
    std::string name;
};

struct KWebResponse {
    long StatusCode = 0;
    Engine::WebHeaders Headers;
    std::string Body;
};

// A long poll that got no reply at all fails its task with this.
class KWebClientError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class KWebClient {
public:
    static constexpr const char* CONTENT_TYPE = "Content_Type";
    static constexpr std::size_t UploadChunkBytes = std::size_t{1} << 20;

    using Bytes = std::vector<std::uint8_t>;
    using Stream = std::shared_ptr<std::istream>;
    using ProgressCallback = std::function<void(const Engine::WebUploadProgress&)>;

    // Core requests: the response for a status of 200 to 299, otherwise none (and a log line).
    static Engine::Task<std::optional<KWebResponse>> PostAsync(std::string url, KWebContent content);
    static Engine::Task<std::optional<KWebResponse>> GetAsync(std::string url);
    static Engine::Task<std::optional<KWebResponse>> PutAsync(std::string url, KWebContent content);
    static Engine::Task<std::optional<KWebResponse>> DeleteAsync(std::string url);
    // Sends nothing: none, one frame later.
    static Engine::Task<std::optional<KWebResponse>> PatchAsync(std::string url, KWebContent content);

    // Body readers: the empty text, or none, when there is no response.
    static Engine::Task<std::string> PostStringAsync(std::string url, KWebContent content);
    static Engine::Task<std::string> GetStringAsync(std::string url);
    static Engine::Task<std::string> PutStringAsync(std::string url, KWebContent content);
    static Engine::Task<std::string> DeleteStringAsync(std::string url);
    static Engine::Task<std::string> PatchStringAsync(std::string url, KWebContent content);
    static Engine::Task<Stream> PostStreamAsync(std::string url, KWebContent content);
    static Engine::Task<Stream> GetStreamAsync(std::string url);
    static Engine::Task<Stream> PutStreamAsync(std::string url, KWebContent content);
    static Engine::Task<Stream> DeleteStreamAsync(std::string url);
    static Engine::Task<Stream> PatchStreamAsync(std::string url, KWebContent content);
    static Engine::Task<std::optional<Bytes>> PostBinaryAsync(std::string url, KWebContent content);
    static Engine::Task<std::optional<Bytes>> GetByteArrayAsync(std::string url);
    static Engine::Task<std::optional<Bytes>> PutByteArrayAsync(std::string url, KWebContent content);
    static Engine::Task<std::optional<Bytes>> DeleteByteArrayAsync(std::string url);
    static Engine::Task<std::optional<Bytes>> PatchByteArrayAsync(std::string url, KWebContent content);

    // One long-held GET with no time-out on a connection of its own: the body whatever the
    // status; KWebClientError when no reply came.
    static Engine::Task<std::string> LongPollingAsync(std::string url);

    // A POST of `data` in 1 MiB pieces. Progress handlers stay registered: a later upload
    // also reports to the callbacks of earlier ones.
    static Engine::Task<bool> BinaryUpload(std::string url, std::string content_type, Bytes data,
                                           ProgressCallback fun_progress);
    // The same, tried again at once while it fails, up to retry_count more times.
    static Engine::Task<bool> BinaryUpload(std::string url, std::string content_type, Bytes data, int retry_count,
                                           ProgressCallback fun_progress);

    static void SetDefaultHeader(const std::string& name, const std::string& value);
    static void SetDefaultHeader(const std::string& name, const std::vector<std::string>& values);
    static void AddDefaultHeader(const std::string& name, const std::string& value);
    static void AddDefaultHeader(const std::string& name, const std::vector<std::string>& values);
    // Removes the header with all its values (`value` is not looked at).
    static void RemoveDefaultHeader(const std::string& name, const std::string& value);
    static const std::map<std::string, std::vector<std::string>>& DefaultHeaders();

    // The shared requests' time-out in seconds (the engine's default until set; 0: none).
    static void SetTimeout(double seconds);

    // JSON text (UTF-8) of a map of texts, or of a record through the framework's JSON writer.
    static KWebContent MakeJsonContent(const std::map<std::string, std::string>& data);
    template <class T>
    static KWebContent MakeJsonContent(const T& data) {
        return MakeJsonText(KUtil::ToJson(data));
    }
    static KWebContent MakeJsonText(std::string json);
    // A multipart form of the contents, in order.
    static KWebContent MakeMultiformContent(const std::vector<KWebContent>& basic_contents);
    // Make nothing: a body from these is empty.
    static std::optional<KWebContent> MakeStreamContent(const Bytes& data);
    static std::optional<KWebContent> MakeByteArrayContent(const Bytes& data);

    // Restores the initial default headers, time-out and progress handlers (tests).
    static void ResetForTests();

private:
    static Engine::Task<std::optional<KWebResponse>> Core(Engine::WebMethod method, std::string url,
                                                          std::optional<KWebContent> content, const char* name);
};

}  // namespace Kvo::Network
