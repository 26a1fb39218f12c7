// libFuzzer target: prefab documents from arbitrary text. Parsing must accept the document
// or fail with Engine::ResourceError; an accepted one is instanced into a live world,
// stepped for a frame and destroyed, which must neither crash nor leak. The test probe
// (tests/support/PrefabProbe) carries every kind of field a document can set, so the
// prefab fixtures serve as seeds.
#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "tests/support/PrefabProbe.h"

#include <cstdint>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Nested prefabs and assets resolve against the test fixtures.
    static Engine::Engine engine{Engine::EngineSettings{.contentRoot = TAMARISK_FIXTURES "/resources"}};
    Engine::LogCapture quiet;  // errors are expected; printing them would only slow the run
    std::shared_ptr<Engine::Prefab> prefab;
    try {
        prefab = Engine::Prefab::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "Fuzz.prefab",
                                       &engine.GetResources());
    } catch (const Engine::ResourceError&) {
        return 0;
    }
    (void)Engine::Instantiate(*prefab);
    engine.Step();
    for (Engine::Node* node : engine.GetWorld().RootNodes()) Engine::Object::DestroyImmediate(node);
    engine.GetResources().UnloadUnusedAssets();
    Tests::Prefab::g_log.clear();  // the probes' record of waking, which would only grow
    return 0;
}
