#pragma once

#include <cstdint>
#include <span>

namespace engine {

// Length and level of everything a device was given: what a listener would have heard.
class LevelMeter {
public:
    void Add(std::span<const float> interleaved);

    std::int64_t Samples() const { return samples_; }  // single samples, every channel counted
    double Peak() const { return peak_; }
    double Rms() const;

private:
    std::int64_t samples_ = 0;
    double peak_ = 0.0;
    double sumOfSquares_ = 0.0;
};

}  // namespace engine
