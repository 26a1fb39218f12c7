// Fetching the whole content of a workbook for the table loader: a request for a path
// or an address, started once, polled or awaited until it is done. Local files are read
// here on the engine's worker pool; a web layer serves other addresses by installing a
// factory, so the loader never needs to know where the bytes come from.
#pragma once

#include "engine/core/Task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kvo {

class KExcelRequest {
public:
    using Factory = std::function<std::unique_ptr<KExcelRequest>(const std::string& url)>;

    virtual ~KExcelRequest() = default;
    KExcelRequest(const KExcelRequest&) = delete;
    KExcelRequest& operator=(const KExcelRequest&) = delete;

    const std::string& Url() const { return _url; }

    // Starts the fetch; a second call does nothing. The request must become done without
    // the main thread's help, so that a thread blocked polling IsDone() (even the main
    // thread) sees it finish.
    virtual void Send() = 0;
    // True once the fetch has succeeded or failed; safe from any thread.
    virtual bool IsDone() const = 0;
    // Completes on the main thread once the request is done, whether it failed or not.
    virtual Engine::Task<> Completion() const = 0;
    // The fetched bytes, moved out (a second call gives nothing); the fetch's failure is
    // thrown instead. std::logic_error before the request is done.
    virtual std::vector<std::uint8_t> TakeContent() = 0;

    // The request for `url`: a local path (or a "file://" address) reads the file; other
    // addresses ("http://...", "https://...") go to the installed web factory and, without
    // one, fail with std::runtime_error when their content is taken.
    static std::unique_ptr<KExcelRequest> Create(const std::string& url);
    // Replaces the factory for web addresses; an empty one removes it.
    static void SetWebFactory(Factory factory);

protected:
    explicit KExcelRequest(std::string url) : _url(std::move(url)) {}

private:
    std::string _url;
};

// Reads a local file. Without a running engine the file is read at once, inside Send.
class KFileExcelRequest final : public KExcelRequest {
public:
    // `path` as given: absolute or relative to the working folder.
    explicit KFileExcelRequest(std::string path);
    ~KFileExcelRequest() override;

    void Send() override;
    bool IsDone() const override;
    Engine::Task<> Completion() const override;
    std::vector<std::uint8_t> TakeContent() override;

private:
    struct State;
    // Shared with the worker job, so a request dropped while the file is being read
    // leaves the job something alive to write into.
    std::shared_ptr<State> _state;
};

}  // namespace Kvo
