/*
 * Keeps running totals instead of samples, so memory stays constant however long the sound is.
 */
#include "engine/audio/LevelMeter.hpp"

#include <cmath>

namespace engine {

void LevelMeter::Add(std::span<const float> interleaved) {
    for (float s : interleaved) {
        const double v = s;
        sumOfSquares_ += v * v;
        peak_ = std::max(peak_, std::abs(v));
    }
    samples_ += static_cast<std::int64_t>(interleaved.size());
}

// Samples 0.5 and -0.5 sum to 0.5 squared; over 2 samples that gives 0.5.
double LevelMeter::Rms() const { return samples_ == 0 ? 0.0 : std::sqrt(sumOfSquares_ / static_cast<double>(samples_)); }

}  // namespace engine
