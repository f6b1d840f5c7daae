#include "engine/core/Time.hpp"

#include "engine/core/Player.hpp"

namespace engine {

namespace {
FrameClock& Clock() { return Player::Current().Clock(); }
}  // namespace

double Time::DeltaTime() { return Clock().deltaTime; }
double Time::UnscaledDeltaTime() { return Clock().unscaledDeltaTime; }
double Time::TimeScale() { return Clock().timeScale; }
void Time::SetTimeScale(double scale) { Clock().timeScale = scale < 0.0 ? 0.0 : scale; }
double Time::FixedTimeStep() { return Clock().fixedTimeStep; }
void Time::SetFixedTimeStep(double seconds) {
    if (seconds > 0.0) Clock().fixedTimeStep = seconds;
}
std::uint64_t Time::FrameCount() { return Clock().frameCount; }
double Time::TimeSinceStart() { return Clock().time; }
double Time::UnscaledTimeSinceStart() { return Clock().unscaledTime; }
double Time::RealTimeSinceStart() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Clock().startedAt).count();
}

}  // namespace engine
