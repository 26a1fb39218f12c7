// A process-wide serial for CPU-side render data (meshes, textures), by which a device
// keys its GPU copies: addresses are reused after a free, serials never are.
#pragma once

#include <atomic>
#include <cstdint>

namespace Engine {

class GpuResourceId {
public:
    GpuResourceId() : _value(Next()) {}
    // A copy is a different resource with its own GPU copy.
    GpuResourceId(const GpuResourceId&) : GpuResourceId() {}
    GpuResourceId& operator=(const GpuResourceId&) { return *this; }

    std::uint64_t Value() const { return _value; }

private:
    static std::uint64_t Next() {
        static std::atomic<std::uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }
    std::uint64_t _value;
};

}  // namespace Engine
