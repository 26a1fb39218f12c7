// A behaviour with every kind of field a prefab document can set, registered as
// "Tests.Prefab.Probe": the prefab tests and fixtures use it, and so does the prefab fuzz
// target, so that the fixtures serve as its seeds.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/resources/Asset.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tests::Prefab {

enum class eMode { Normal, Patrol, Max };

struct NSetting {
    float speed = 1;
    std::vector<std::string> names;
    std::map<std::string, int> bonus;
};

// What the probes did when they woke, in order ("Awake <label> partner=<label>", "OnEnable <label>").
extern std::vector<std::string> g_log;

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

protected:
    void Awake() override;
    void OnEnable() override;
};

}  // namespace Tests::Prefab
