// The kinds of run-time content the asset manager can be asked for. Only EngineResources
// (the engine's resource store, paths without extension) has a loader; the others answer
// none, as their operations document.
#pragma once

#include <cstdint>

namespace Kvo {

enum class eAssetType : std::int32_t {
    AddressableAsset = 0,
    EngineResources = 1,
    AssetBundle = 2,
    KBinary = 3,
    RawBinary = 4,
    Text = 5,
    Json = 6,
    Xml = 7,
    Max = 8,
};

}  // namespace Kvo
