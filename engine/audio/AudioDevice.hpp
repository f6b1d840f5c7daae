#pragma once

#include "engine/audio/LevelMeter.hpp"

#include <span>
#include <string>

namespace engine {

// Where the mixer's output goes: interleaved stereo floats at the device's sample rate, one
// block per frame, as long as that frame was on the player's clock.
class AudioDevice {
public:
    static constexpr int kChannels = 2;

    explicit AudioDevice(int sampleRate) : sampleRate_(sampleRate) {}
    virtual ~AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    int SampleRate() const { return sampleRate_; }
    virtual std::string Name() const = 0;

    // Takes one block; the meter sees every block whatever the device does with it.
    void Write(std::span<const float> interleaved) {
        meter_.Add(interleaved);
        Output(interleaved);
    }
    const LevelMeter& Meter() const { return meter_; }

protected:
    virtual void Output(std::span<const float> interleaved) = 0;

private:
    int sampleRate_;
    LevelMeter meter_;
};

}  // namespace engine
