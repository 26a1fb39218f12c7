#include "framework/data/tables/KExcelRequest.h"

#include "engine/Engine.h"
#include "framework/data/files/KFile.h"

#include <atomic>
#include <cctype>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string_view>

namespace Kvo {

namespace {

std::mutex& FactoryMutex() {
    static std::mutex mutex;
    return mutex;
}

KExcelRequest::Factory& WebFactory() {
    static KExcelRequest::Factory factory;
    return factory;
}

bool HasScheme(std::string_view url, std::string_view scheme) {
    if (url.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

// A web address that nothing can fetch: fails when its content is taken.
class KUnservedExcelRequest final : public KExcelRequest {
public:
    explicit KUnservedExcelRequest(std::string url) : KExcelRequest(std::move(url)) {
        _completion.SetResult();
    }
    void Send() override {}
    bool IsDone() const override { return true; }
    Engine::Task<> Completion() const override { return _completion.GetTask(); }
    std::vector<std::uint8_t> TakeContent() override {
        throw std::runtime_error("Cannot fetch " + Url() + ": no web request facility is installed for this address");
    }

private:
    Engine::TaskCompletionSource<> _completion;
};

}  // namespace

std::unique_ptr<KExcelRequest> KExcelRequest::Create(const std::string& url) {
    if (HasScheme(url, "file://")) return std::make_unique<KFileExcelRequest>(url.substr(7));
    if (HasScheme(url, "http://") || HasScheme(url, "https://")) {
        Factory factory;
        {
            std::lock_guard lock(FactoryMutex());
            factory = WebFactory();
        }
        if (factory)
            if (std::unique_ptr<KExcelRequest> request = factory(url)) return request;
        return std::make_unique<KUnservedExcelRequest>(url);
    }
    return std::make_unique<KFileExcelRequest>(url);
}

void KExcelRequest::SetWebFactory(Factory factory) {
    std::lock_guard lock(FactoryMutex());
    WebFactory() = std::move(factory);
}

struct KFileExcelRequest::State {
    std::string path;
    std::atomic<bool> sent{false};
    std::atomic<bool> done{false};
    std::mutex mutex;
    std::vector<std::uint8_t> content;
    std::exception_ptr error;
    Engine::TaskCompletionSource<> completion;

    void Read() {
        std::vector<std::uint8_t> bytes;
        std::exception_ptr failure;
        try {
            bytes = KFile::ReadAllBytes(path);
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(mutex);
        content = std::move(bytes);
        error = failure;
        done = true;
    }
};

KFileExcelRequest::KFileExcelRequest(std::string path)
    : KExcelRequest(path), _state(std::make_shared<State>()) {
    _state->path = std::move(path);
}

KFileExcelRequest::~KFileExcelRequest() = default;

void KFileExcelRequest::Send() {
    if (_state->sent.exchange(true)) return;
    Engine::Engine* engine = Engine::Engine::Current();
    if (engine == nullptr) {
        _state->Read();
        _state->completion.SetResult();
        return;
    }
    Engine::MainThreadDispatcher* dispatcher = &engine->Dispatcher();
    engine->Workers().Enqueue([state = _state, dispatcher] {
        state->Read();
        // Done is already visible to pollers; awaiting code resumes on the main thread.
        dispatcher->Post([state] { state->completion.SetResult(); });
    });
}

bool KFileExcelRequest::IsDone() const { return _state->done; }

Engine::Task<> KFileExcelRequest::Completion() const { return _state->completion.GetTask(); }

std::vector<std::uint8_t> KFileExcelRequest::TakeContent() {
    if (!_state->done) throw std::logic_error("The content of " + Url() + " was asked for before the request was done");
    std::lock_guard lock(_state->mutex);
    if (_state->error) std::rethrow_exception(_state->error);
    return std::move(_state->content);
}

}  // namespace Kvo
