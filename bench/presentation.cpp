// The presentation layer's costs: one frame of 50 O markers following moving targets
// (placement after every update and the canvas laid out again), and opening and closing the
// message box 1,000 times with the nodes of the scene and the resident memory counted before
// and after, so that growth shows.
#include "engine/Engine.h"
#include "engine/core/Node.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "framework/data/assets/KAssetManager.h"
#include "framework/presentation/KHeadUpDisplayManager.h"
#include "framework/presentation/KWindowManager.h"
#include "framework/presentation/KWindow_MessageBox.h"
#include "tests/support/NodeCount.h"
#include "tests/support/StepFrames.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

using namespace Kvo;

namespace {

struct Stage {
    Engine::Engine engine{Engine::EngineSettings{.contentRoot = TAMARISK_CONTENT "/Resources"},
                          std::make_unique<Engine::NullPlatform>(Engine::Vector2{1920, 1080})};
    Engine::Node* canvasNode = nullptr;
    Stage() {
        Engine::UI::UISystem::SetScreenSize({1920, 1080});
        KAssetManager::Reset();
        KAssetManager::SetDefaultAssetType(eAssetType::EngineResources);
        KWindow_base::SetGuiPath("01. Gui/Prefabs/");
        Engine::Node* eye = Engine::Node::Create("Main Camera");
        eye->SetTag(std::string(Engine::Camera::MainCameraTag));
        eye->SetPosition({0, 6, -12});
        eye->LookAt(Engine::Vector3{0, 0, 0});
        eye->AddComponent<Engine::Camera>();
        canvasNode = Engine::Node::Create("Canvas");
        canvasNode->AddComponent<Engine::UI::RectTransform>();
        canvasNode->AddComponent<Engine::UI::Canvas>();
        canvasNode->AddComponent<Engine::UI::CanvasScaler>();
    }
    ~Stage() {
        KAssetManager::Reset();
        Engine::UI::UISystem::Shutdown();
    }
    std::size_t NodeCount() { return TestSupport::CountNodes(engine.GetWorld()); }
};

double ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    double size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4.0;
}

void BM_FiftyMarkersFollowMovingTargets(benchmark::State& state) {
    Stage stage;
    auto* huds = Engine::Node::Create("Huds")->AddComponent<KHeadUpDisplayManager>();
    huds->SetTemplatePrefix("01. Gui/03. HeadUpDisplay/");
    stage.engine.Step();
    std::vector<Engine::Node*> targets;
    for (int i = 0; i < 50; ++i) {
        targets.push_back(Engine::Node::Create("Target" + std::to_string(i)));
        auto task = huds->MakeHud(eHudType::Overlay2D, "Hud_O", targets.back());
        if (!TestSupport::StepUntilDone(stage.engine, task) || !task.Result()) {
            state.SkipWithError("the marker template did not load");
            return;
        }
    }
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        for (int i = 0; i < 50; ++i)
            targets[i]->SetPosition({4 * std::cos(t + i * 0.37f), 0.5f + 0.3f * std::sin(t * 2 + i), 4 * std::sin(t + i * 0.37f)});
        stage.engine.Step();
    }
    state.counters["markers"] = static_cast<double>(huds->DefaultHudCanvas()->HudCount());
}
BENCHMARK(BM_FiftyMarkersFollowMovingTargets)->Unit(benchmark::kMicrosecond);

void BM_OpenAndCloseAWindowAThousandTimes(benchmark::State& state) {
    Stage stage;
    auto* windows = stage.canvasNode->AddComponent<KWindowManager>();
    stage.engine.Step();
    auto cycle = [&] {
        auto task = windows->OpenWindowAsync<KWindow_MessageBox>(false);
        if (!TestSupport::StepUntilDone(stage.engine, task) || !task.Result()) return false;
        windows->CloseWindow<KWindow_MessageBox>();
        stage.engine.Step();  // the destroyed node goes at the end of the frame
        return true;
    };
    if (!cycle()) {  // the template is loaded and cached once, outside the count
        state.SkipWithError("the message box template did not load");
        return;
    }
    const std::size_t nodesBefore = stage.NodeCount();
    const double memoryBefore = ResidentKiB();
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i)
            if (!cycle()) {
                state.SkipWithError("an open failed");
                return;
            }
    state.counters["nodes_before"] = static_cast<double>(nodesBefore);
    state.counters["nodes_after"] = static_cast<double>(stage.NodeCount());
    state.counters["rss_growth_KiB"] = ResidentKiB() - memoryBefore;
    state.counters["windows_listed"] = static_cast<double>(windows->WindowCount());
}
BENCHMARK(BM_OpenAndCloseAWindowAThousandTimes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
