#include "engine/Engine.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/UISystem.h"

#include <algorithm>

namespace Engine {

Engine::Engine(EngineSettings settings, std::unique_ptr<Platform> platform)
    : _settings(std::move(settings)),
      _platform(platform ? std::move(platform) : std::make_unique<NullPlatform>()) {
    Time::Reset();
    Input::Reset();
    _workers = std::make_unique<ThreadPool>(_dispatcher, _settings.workerThreads);
    _resources = std::make_unique<Resources>(_settings.contentRoot, _workers.get());
    _audio = std::make_unique<AudioSystem>();
    _world = std::make_unique<World>();
    _tweens = std::make_unique<TweenRunner>();
    _web = std::make_unique<WebRequests>();
    // The interface reads the frame's pointer right after the input sample.
    AddFrameHook(FrameStage::AfterInput, [this] { UI::UISystem::BeginFrame(*_platform); });
    _renderer = std::make_unique<Renderer>(*_platform);
}

Engine::~Engine() {
    _world->Quit();
    // Tweens end without their callbacks; nothing of the world runs after quit.
    _tweens.reset();
    // Requests under way end (their callbacks run) while the world they may touch still exists.
    _web.reset();
    // Workers stop before the world and the dispatcher they hand results to.
    _workers.reset();
    _world.reset();
    // Sources hold voices of the audio device: it goes after the world.
    _audio.reset();
    _resources.reset();
    // The renderer's GPU objects belong to the platform's context.
    _renderer.reset();
    // The platform goes last: subsystems may hold resources of its surface until here.
    _platform.reset();
    UI::UISystem::Shutdown();
}

void Engine::Step(float unscaledDeltaTime) {
    if (_world->HasQuit()) return;
    Time::BeginFrame(unscaledDeltaTime);
    _platform->BeginFrame();
    if (_platform->CloseRequested()) _quitRequested = true;
    _dispatcher.RunPending();
    _web->Advance();
    Input::Sample();
    RunHooks(FrameStage::AfterInput);
    _world->RunPendingStarts();
    _world->RunUpdates();
    _world->StepRoutines();
    _world->RunLateUpdates();
    _tweens->Update(Time::DeltaTime(), Time::UnscaledDeltaTime());
    RunHooks(FrameStage::Tweens);
    _audio->Update(unscaledDeltaTime);
    RunHooks(FrameStage::Render);
    // Canvases draw over the 3D cameras, in their sorting order.
    for (const DrawList2D* list : UI::UISystem::DrawLists()) _renderer->Submit(*list);
    _renderer->Render();
    _platform->EndFrame();
    _world->FlushDestroyed();
    if (_quitRequested) _world->Quit();
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count && !_world->HasQuit(); ++i) Step();
}

void Engine::RunRealTime(int maxFrames, float targetFrameRate) {
    const double frameBudget = targetFrameRate > 0 ? 1.0 / targetFrameRate : 0.0;
    double last = _platform->Now();
    for (int frame = 0; (maxFrames <= 0 || frame < maxFrames) && !_world->HasQuit(); ++frame) {
        const double now = _platform->Now();
        // A frame after a long stall (a debugger, a dragged window) counts as at most 0.25 s,
        // so timers do not leap.
        const float delta = frame == 0 ? _settings.fixedDeltaTime : static_cast<float>(std::min(now - last, 0.25));
        last = now;
        Step(delta);
        _platform->WaitUntil(now + frameBudget);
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
