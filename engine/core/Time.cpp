/*
 * Holds the frame clock in one file-wide state that BeginFrame advances and the getters read.
 * Those values stay the same until the next BeginFrame, SetTimeScale or Reset, while
 * RealtimeSinceStartup asks the steady clock on each call.
 */
#include "engine/core/Time.h"

#include <chrono>

namespace Engine {

namespace {
struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    int frameCount = 0;
    double time = 0;
    double unscaledTime = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};
TimeState g_time;
}  // namespace

float Time::DeltaTime() { return g_time.deltaTime; }
float Time::UnscaledDeltaTime() { return g_time.unscaledDeltaTime; }
float Time::TimeScale() { return g_time.timeScale; }
void Time::SetTimeScale(float scale) { g_time.timeScale = scale > 0 ? scale : 0; }
int Time::FrameCount() { return g_time.frameCount; }
float Time::TimeSinceStart() { return static_cast<float>(g_time.time); }
float Time::UnscaledTime() { return static_cast<float>(g_time.unscaledTime); }

double Time::RealtimeSinceStartup() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_time.start).count();
}

// The fresh state also takes a new start point, so real time counts from here.
void Time::Reset() { g_time = TimeState{}; }

void Time::BeginFrame(float unscaledDelta) {
    if (unscaledDelta < 0) unscaledDelta = 0;
    g_time.unscaledDeltaTime = unscaledDelta;
    // A new time scale counts from the next frame, since deltaTime is fixed here: 0.02 s at scale
    // 0.5 adds 0.01 to time and 0.02 to unscaledTime.
    g_time.deltaTime = unscaledDelta * g_time.timeScale;
    // Accumulated in double so that long runs keep frame-exact sums.
    g_time.time += g_time.deltaTime;
    g_time.unscaledTime += unscaledDelta;
    ++g_time.frameCount;
}

}  // namespace Engine
