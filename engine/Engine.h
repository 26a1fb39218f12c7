// The engine, the composition root: it owns the platform, one world, the main thread's
// dispatcher, the worker pool, the resource store and the audio system, and runs the
// frame. Subsystems above the core (rendering, interface, tweens) hook into its stages.
// Tests step frames with a fixed frame time; the application steps in real time.
//
// A frame: platform events -> posted callbacks -> web replies -> input sample -> pending Starts ->
// Updates -> routines -> LateUpdates -> tweens -> audio -> render -> present ->
// end-of-frame destruction.
#pragma once

#include "engine/base/CurrentChain.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/ThreadPool.h"
#include "engine/core/World.h"
#include "engine/net/WebRequests.h"
#include "engine/platform/Platform.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioSystem;
class Resources;
class TweenRunner;
class Renderer;

struct EngineSettings {
    // Folder that resource paths are relative to.
    std::string contentRoot = "content/Resources";
    // Frame time of Step() without an argument, in seconds.
    float fixedDeltaTime = 1.0f / 60.0f;
    unsigned workerThreads = 2;
};

// Places in the frame where subsystems (tweens, rendering) hook in.
enum class FrameStage { AfterInput, Tweens, Render };

class Engine : public CurrentChain<Engine> {
public:
    // With no platform the engine runs on a NullPlatform (no surface, no events).
    explicit Engine(EngineSettings settings = {}, std::unique_ptr<Platform> platform = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Current(): the running engine (the newest one alive), or nullptr.

    World& GetWorld() { return *_world; }
    MainThreadDispatcher& Dispatcher() { return _dispatcher; }
    ThreadPool& Workers() { return *_workers; }
    Resources& GetResources() { return *_resources; }
    // Silent until the application gives it a device.
    AudioSystem& GetAudio() { return *_audio; }
    Platform& GetPlatform() { return *_platform; }
    // Tweens, advanced in the frame's tween stage before the Tweens hooks.
    TweenRunner& Tweens() { return *_tweens; }
    // Draws every frame after the Render hooks, before the platform presents it.
    Renderer& GetRenderer() { return *_renderer; }
    // Web requests; fail at once as connection errors until a backend is installed
    // (Web().SetTransport(...), e.g. backends/curl).
    WebRequests& Web() { return *_web; }
    const EngineSettings& Settings() const { return _settings; }

    // One frame with the given unscaled frame time.
    void Step(float unscaledDeltaTime);
    void Step() { Step(_settings.fixedDeltaTime); }
    void RunFrames(int count);
    // Steps in real time until Quit() or the window is closed (or maxFrames frames when it
    // is positive), paced by the platform's clock.
    void RunRealTime(int maxFrames = -1, float targetFrameRate = 60.0f);

    // Application quit at the end of the current frame.
    void Quit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

    int AddFrameHook(FrameStage stage, std::function<void()> hook);
    void RemoveFrameHook(int id);

private:
    void RunHooks(FrameStage stage);

    struct Hook {
        int id;
        FrameStage stage;
        std::function<void()> run;
    };

    EngineSettings _settings;
    std::unique_ptr<Platform> _platform;
    MainThreadDispatcher _dispatcher;
    std::unique_ptr<ThreadPool> _workers;
    std::unique_ptr<Resources> _resources;
    std::unique_ptr<AudioSystem> _audio;
    std::unique_ptr<World> _world;
    std::unique_ptr<TweenRunner> _tweens;
    std::unique_ptr<WebRequests> _web;
    std::unique_ptr<Renderer> _renderer;
    std::vector<Hook> _hooks;
    int _nextHookId = 1;
    bool _quitRequested = false;
};

}  // namespace Engine
