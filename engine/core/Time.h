// Frame time of the running engine: scaled and unscaled frame time, the time scale,
// the frame count and the time since start. The engine advances it once per frame.
#pragma once

namespace Engine {

class Time {
public:
    // Seconds of the current frame, scaled by the time scale.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float TimeScale();
    // Negative scales are taken as 0.
    static void SetTimeScale(float scale);
    // Frames begun since start; the first frame is 1.
    static int FrameCount();
    // Scaled seconds since start, at the beginning of the current frame.
    static float TimeSinceStart();
    static float UnscaledTime();
    // Wall-clock seconds since the engine started, whatever the frame.
    static double RealtimeSinceStartup();

    // Driven by the engine.
    static void Reset();
    static void BeginFrame(float unscaledDelta);
};

}  // namespace Engine
