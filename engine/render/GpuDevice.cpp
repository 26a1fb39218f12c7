// The registry of graphics backends' device makers.
#include "engine/render/GpuDevice.h"

#include "engine/platform/Platform.h"

#include <map>

namespace Engine {

namespace {
std::map<std::string, GpuDevice::Factory>& Factories() {
    static std::map<std::string, GpuDevice::Factory> factories;
    return factories;
}
}  // namespace

void GpuDevice::RegisterFactory(std::string api, Factory factory) { Factories()[std::move(api)] = std::move(factory); }

std::unique_ptr<GpuDevice> GpuDevice::Create(Platform& platform) {
    const std::string api = platform.GraphicsApi();
    if (api.empty()) return nullptr;
    auto it = Factories().find(api);
    if (it == Factories().end()) return nullptr;
    return it->second(platform);
}

}  // namespace Engine
