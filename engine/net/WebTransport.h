// The seam between the engine's web requests and a network library: backends/curl
// implements it, WebRequests owns one. Everything runs on the main thread; Poll never blocks.
#pragma once

#include "engine/net/WebRequest.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Engine {

class WebTransport {
public:
    virtual ~WebTransport() = default;

    // "curl", ... for log lines and tests.
    virtual std::string Name() const = 0;
    // Starts a request. `done` runs exactly once, from inside Poll (or from Begin itself
    // when the request cannot start), unless the request is aborted first.
    virtual void Begin(std::uint64_t id, const WebRequestSpec& requestSpec, std::function<void(WebResponse)> done) = 0;
    // Drops a request under way; its `done` never runs.
    virtual void Abort(std::uint64_t id) = 0;
    // Moves every request on as far as it can go without waiting.
    virtual void Poll() = 0;
};

}  // namespace Engine
