/*
 * Registers a behaviour and its field types for reflection, and records its wake-up callbacks.
 * Both callbacks append to the one global log, so its order shows how several probes woke relative
 * to each other.
 */
#include "tests/support/PrefabProbe.h"

#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"

namespace Tests::Prefab {

std::vector<std::string> g_log;

// An unset partner is left out: "Awake a" alone, "Awake a partner=b" when it refers to a probe
// labelled b.
void Probe::Awake() {
    // Fields and references are in place before anything wakes.
    g_log.push_back("Awake " + label + (partner ? " partner=" + partner->label : ""));
}

void Probe::OnEnable() { g_log.push_back("OnEnable " + label); }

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
