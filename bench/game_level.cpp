// The game's own costs in a level, renderer-free (the game's scene document on a platform
// that draws nothing): one frame of a level with 300 stage objects, while the pupil searches
// and while the autoplay bot finds targets (taps, markers, slots and cards); opening a
// 60-object level to its first playable frame, from its template file and from the loaded
// template (and, apart, with that frame drawn); and opening and leaving a level 200 times, with the world's nodes and the
// resident memory before and after. Goals: a frame at most 0.1 ms, an open at most 50 ms,
// no growth over the 200 cycles.
#include "app/tamarisk/AutoplayBot.h"
#include "backends/gl/HeadlessPlatform.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "framework/presentation/KSceneManager.h"
#include "game/flow/TamNetDataCenter.h"
#include "game/flow/TamRoot.h"
#include "game/flow/TamScene_MainGame.h"
#include "game/stage/TamStageGameLevel.h"
#include "game/stage/TamStageGameScreen.h"
#include "tests/fixtures/game/GeneratedLevels.h"
#include "tests/support/NodeCount.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string_view>

using namespace Kvo::Tamarisk;

namespace {

double ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    double size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4.0;
}

// The game open at level 1-1 of `objects` objects, the guide tapped away, playing.
bool StartPlaying(TestSupport::GeneratedLevelGame& game, benchmark::State& state) {
    if (!game.Open(1, 1) || !TamStageGameLevel::Instance()) {
        state.SkipWithError("the generated level did not open");
        return false;
    }
    game.TapMiddle();
    game.Step(30);
    if (TamNetDataCenter::GameState != eGameState::Playing) {
        state.SkipWithError("the level is not playing after the guide");
        return false;
    }
    return true;
}

void BM_LevelFrame_300Objects_Searching(benchmark::State& state) {
    TestSupport::GeneratedLevelGame game{{{1, 1, 300}}};
    if (!StartPlaying(game, state)) return;
    for (auto _ : state) game.Step();
    if (TamNetDataCenter::GameState != eGameState::Playing) state.SkipWithError("the level stopped playing");
    state.counters["objects"] = 300;
    state.counters["targets"] = static_cast<double>(TamStageGameLevel::Instance()->Screen(0)->ToFindObjects().size());
    state.counters["nodes"] = static_cast<double>(TestSupport::CountNodes(game.engine.GetWorld()));
}
BENCHMARK(BM_LevelFrame_300Objects_Searching)->Unit(benchmark::kMicrosecond);

// 3,000 frames (50 s of play) of the bot finding targets: a find every second or two, each
// with its marker, its slot update, its card 0.8 s later and the card closed.
void BM_LevelFrame_300Objects_Finding(benchmark::State& state) {
    TestSupport::GeneratedLevelGame game{{{1, 1, 300}}};
    Engine::Node* node = Engine::Node::Create("Autoplay");
    game.engine.GetWorld().DontDestroyOnLoad(node);
    auto* bot = node->AddComponent<Tamarisk::App::AutoplayBot>();
    if (!game.Open(1, 1)) {
        state.SkipWithError("the generated level did not open");
        return;
    }
    for (auto _ : state) game.Step();
    if (bot->Outcome() == Tamarisk::App::AutoplayBot::eOutcome::Failed) state.SkipWithError(bot->Failure().c_str());
    state.counters["finds"] = bot->Finds();
    state.counters["objects"] = 300;
}
BENCHMARK(BM_LevelFrame_300Objects_Finding)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The main-game scene opening the level (as a restart or the next level does), then the
// level's first frame, after which a tap on the level counts. Drawn, the first frame is also
// drawn on the headless GL platform (llvmpipe here: a software rasteriser), for comparison.
void OpenToFirstFrame(benchmark::State& state, bool fromFile, bool drawn = false) {
    TestSupport::GeneratedLevelGame game{
        {{1, 1, 60}},
        drawn ? std::unique_ptr<Engine::Platform>(std::make_unique<Backends::HeadlessPlatform>(Engine::Vector2Int{1280, 800}))
              : std::make_unique<Engine::NullPlatform>(TestSupport::GeneratedLevelGame::kScreen)};
    if (!game.Open(1, 1) || !TamScene_MainGame::Instance()) {
        state.SkipWithError("the generated level did not open");
        return;
    }
    game.Step(2);
    for (auto _ : state) {
        if (fromFile) {
            state.PauseTiming();
            // The running level holds its meshes; the template document itself goes.
            game.engine.GetResources().UnloadUnusedAssets();
            state.ResumeTiming();
        }
        TamScene_MainGame::Instance()->OpenLevel(1, 1);
        game.Step();
        if (!TamStageGameLevel::Instance()) {
            state.SkipWithError("the level did not open");
            return;
        }
        state.PauseTiming();
        game.Step();  // the level opened before goes at the end of this frame
        state.ResumeTiming();
    }
    state.counters["objects"] = 60;
}
void BM_OpenLevel_60Objects_FromFile(benchmark::State& state) { OpenToFirstFrame(state, true); }
void BM_OpenLevel_60Objects_Loaded(benchmark::State& state) { OpenToFirstFrame(state, false); }
void BM_OpenLevel_60Objects_FromFileDrawn(benchmark::State& state) { OpenToFirstFrame(state, true, true); }
BENCHMARK(BM_OpenLevel_60Objects_FromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLevel_60Objects_Loaded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLevel_60Objects_FromFileDrawn)->Unit(benchmark::kMillisecond);

// Into the main-game scene and back to the lobby, 200 times, a second of play each time.
void BM_OpenAndLeaveALevel200Times(benchmark::State& state) {
    TestSupport::GeneratedLevelGame game{{{1, 1, 60}}};
    if (!game.Open(1, 1)) {
        state.SkipWithError("the generated level did not open");
        return;
    }
    auto cycle = [&] {
        Kvo::KSceneManager::Instance()->ChangeScene(std::string_view("TamScene_MainGame"), {}, {}, false).Forget("bench");
        game.Step();
        if (!TamStageGameLevel::Instance()) return false;
        game.TapMiddle();
        game.Step(60);
        TamRoot::Instance()->ChangeToLobby();
        game.Step(2);
        return TamStageGameLevel::Instance() == nullptr;
    };
    TamRoot::Instance()->ChangeToLobby();
    game.Step(2);
    if (!cycle()) {  // what every cycle shares is loaded once, outside the count
        state.SkipWithError("a cycle failed");
        return;
    }
    const std::size_t nodesBefore = TestSupport::CountNodes(game.engine.GetWorld());
    const double memoryBefore = ResidentKiB();
    for (auto _ : state)
        for (int i = 0; i < 200; ++i)
            if (!cycle()) {
                state.SkipWithError("a cycle failed");
                return;
            }
    state.counters["nodes_before"] = static_cast<double>(nodesBefore);
    state.counters["nodes_after"] = static_cast<double>(TestSupport::CountNodes(game.engine.GetWorld()));
    state.counters["rss_before_KiB"] = memoryBefore;
    state.counters["rss_growth_KiB"] = ResidentKiB() - memoryBefore;
}
BENCHMARK(BM_OpenAndLeaveALevel200Times)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
