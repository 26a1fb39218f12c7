// libFuzzer target: prefab documents from arbitrary text. Parsing must accept the document
// or fail with Engine::ResourceError; an accepted one is instanced into a live world,
// stepped for a frame and destroyed, which must neither crash nor leak. The probe below
// carries every kind of field a document can set, under the name the prefab fixtures use,
// so that they serve as seeds.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tests::Prefab {

enum class eMode { Normal, Patrol, Max };

struct NSetting {
    float speed = 1;
    std::vector<std::string> names;
    std::map<std::string, int> bonus;
};

class Probe : public Engine::Behaviour {
public:
    std::string label;
    int count = 0;
    eMode mode = eMode::Normal;
    Engine::Vector3 offset{0, 0, 0};
    Engine::Color tint;
    std::vector<float> weights;
    NSetting Setting;
    Engine::Ref<Probe> partner;
    Engine::Ref<Engine::Node> target;
    std::shared_ptr<Engine::TextAsset> note;
};

TAMARISK_REFLECT_ENUM(eMode, "Tests.Prefab.eMode", Normal, Patrol, Max);
TAMARISK_REFLECT_CLASS(NSetting, "Tests.Prefab.NSetting") {
    type.Field("speed", &NSetting::speed).Field("names", &NSetting::names).Field("bonus", &NSetting::bonus);
}
TAMARISK_REFLECT_CLASS(Probe, "Tests.Prefab.Probe") {
    type.Base<Engine::Behaviour>()
        .Field("label", &Probe::label)
        .Field("count", &Probe::count)
        .Field("mode", &Probe::mode)
        .Field("offset", &Probe::offset)
        .Field("tint", &Probe::tint)
        .Field("weights", &Probe::weights)
        .Field("Setting", &Probe::Setting)
        .Field("partner", &Probe::partner)
        .Field("target", &Probe::target)
        .Field("note", &Probe::note);
}

}  // namespace Tests::Prefab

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
    return 0;
}
