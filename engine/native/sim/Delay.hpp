#pragma once

namespace engine::native::sim {

// How long the simulated device takes to answer: a number of frames or of (unscaled) seconds
// of the frame clock. An answer never arrives before the next Messages phase.
struct Delay {
    enum class Unit { Frames, Seconds };
    Unit unit = Unit::Frames;
    double amount = 1.0;

    static Delay Frames(int frames) { return Delay{Unit::Frames, static_cast<double>(frames)}; }
    static Delay Seconds(double seconds) { return Delay{Unit::Seconds, seconds}; }
};

}  // namespace engine::native::sim
