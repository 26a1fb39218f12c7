#include "engine/Engine.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Engine {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine(EngineSettings settings) : _settings(std::move(settings)), _previous(g_current) {
    g_current = this;
    Time::Reset();
    Input::Reset();
    _workers = std::make_unique<ThreadPool>(_dispatcher, _settings.workerThreads);
    _resources = std::make_unique<Resources>(_settings.contentRoot, _workers.get());
    _world = std::make_unique<World>();
}

Engine::~Engine() {
    _world->Quit();
    // Workers stop before the world and the dispatcher they hand results to.
    _workers.reset();
    _world.reset();
    _resources.reset();
    if (g_current == this) g_current = _previous;
}

Engine* Engine::Current() { return g_current; }

void Engine::Step(float unscaledDeltaTime) {
    if (_world->HasQuit()) return;
    Time::BeginFrame(unscaledDeltaTime);
    _dispatcher.RunPending();
    Input::Sample();
    RunHooks(FrameStage::AfterInput);
    _world->RunPendingStarts();
    _world->RunUpdates();
    _world->StepRoutines();
    _world->RunLateUpdates();
    RunHooks(FrameStage::Tweens);
    RunHooks(FrameStage::Render);
    _world->FlushDestroyed();
    if (_quitRequested) _world->Quit();
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count && !_world->HasQuit(); ++i) Step();
}

void Engine::RunRealTime(int maxFrames, float targetFrameRate) {
    using Clock = std::chrono::steady_clock;
    const auto frameBudget = std::chrono::duration<double>(targetFrameRate > 0 ? 1.0 / targetFrameRate : 0.0);
    auto last = Clock::now();
    for (int frame = 0; (maxFrames <= 0 || frame < maxFrames) && !_world->HasQuit(); ++frame) {
        auto now = Clock::now();
        float delta = frame == 0 ? _settings.fixedDeltaTime : std::chrono::duration<float>(now - last).count();
        last = now;
        Step(delta);
        auto spent = Clock::now() - now;
        if (spent < frameBudget) std::this_thread::sleep_for(frameBudget - spent);
    }
}

int Engine::AddFrameHook(FrameStage stage, std::function<void()> hook) {
    int id = _nextHookId++;
    _hooks.push_back({id, stage, std::move(hook)});
    return id;
}

void Engine::RemoveFrameHook(int id) {
    std::erase_if(_hooks, [id](const Hook& h) { return h.id == id; });
}

void Engine::RunHooks(FrameStage stage) {
    for (std::size_t i = 0; i < _hooks.size(); ++i)
        if (_hooks[i].stage == stage) {
            auto run = _hooks[i].run;  // a hook may remove itself
            run();
        }
}

}  // namespace Engine
