/*
 * Answers clock queries from the current player's FrameClock and checks the time scale and fixed
 * step before storing them. Reads fall back to an idle clock when no player exists, while writes
 * are refused with an error line.
 */
#include "engine/core/Time.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"

#include <cmath>
#include <string>

namespace engine {

namespace {

// With no player (before the first one, after the last) reads see a clock that never moved.
const FrameClock& Read() {
    // Built on the first call, so without a player RealTimeSinceStart() counts from that moment.
    static const FrameClock idle;
    return Player::Exists() ? Player::Current().Clock() : idle;
}

// Null means the error is already logged and the caller just skips the write.
FrameClock* Write(const char* what) {
    if (Player::Exists()) return &Player::Current().Clock();
    Log::Error(std::string(what) + " cannot be set: no player is running.");
    return nullptr;
}

}  // namespace

double Time::DeltaTime() { return Read().deltaTime; }
double Time::UnscaledDeltaTime() { return Read().unscaledDeltaTime; }
double Time::TimeScale() { return Read().timeScale; }
void Time::SetTimeScale(double scale) {
    // An endless scale would make the fixed-step loop endless too.
    if (!std::isfinite(scale)) {
        Log::Error("Time scale " + std::to_string(scale) + " is not a finite number; it stays " +
                   std::to_string(Read().timeScale));
        return;
    }
    // Negative scales become 0: -2 is stored as 0.
    if (FrameClock* clock = Write("The time scale")) clock->timeScale = scale < 0.0 ? 0.0 : scale;
}
double Time::FixedTimeStep() { return Read().fixedTimeStep; }
void Time::SetFixedTimeStep(double seconds) {
    // Written as a negated comparison so that NaN, which compares false, is rejected too.
    if (!(seconds > 0.0) || !std::isfinite(seconds)) {
        Log::Error("Fixed time step " + std::to_string(seconds) + " is not a positive number of seconds; it stays " +
                   std::to_string(Read().fixedTimeStep));
        return;
    }
    if (FrameClock* clock = Write("The fixed time step")) clock->fixedTimeStep = seconds;
}
std::uint64_t Time::FrameCount() { return Read().frameCount; }
double Time::TimeSinceStart() { return Read().time; }
double Time::UnscaledTimeSinceStart() { return Read().unscaledTime; }
// Reads the steady clock at each call, so it moves on within a frame.
double Time::RealTimeSinceStart() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Read().startedAt).count();
}

}  // namespace engine
