#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// The frame loop's clock. The player advances it; everything else reads it through Time.
struct FrameClock {
    double deltaTime = 0.0;          // scaled seconds of this frame (fixed time step inside a fixed step)
    double unscaledDeltaTime = 0.0;  // seconds of this frame, ignoring the time scale
    double timeScale = 1.0;
    double fixedTimeStep = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;  // a longer frame is clamped so fixed steps cannot pile up
    double time = 0.0;                    // scaled seconds since start, at the start of this frame
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    std::uint64_t frameCount = 0;         // frames begun so far; the first frame is 1
    std::uint64_t fixedStepCount = 0;
    bool inFixedStep = false;
    std::chrono::steady_clock::time_point startedAt = std::chrono::steady_clock::now();
};

// Read-only view of the current player's clock, plus the time-scale and step settings.
class Time {
public:
    static double DeltaTime();
    static double UnscaledDeltaTime();
    static double TimeScale();
    static void SetTimeScale(double scale);
    static double FixedTimeStep();
    static void SetFixedTimeStep(double seconds);
    static std::uint64_t FrameCount();
    static double TimeSinceStart();
    static double UnscaledTimeSinceStart();
    static double RealTimeSinceStart();  // wall clock, unaffected by the virtual clock
};

}  // namespace engine
