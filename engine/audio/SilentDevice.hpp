#pragma once

#include "engine/audio/AudioDevice.hpp"

namespace engine {

// The default output: plays nothing, needs no sound card, and keeps only the meter. Headless
// runs and tests use it.
class SilentDevice final : public AudioDevice {
public:
    explicit SilentDevice(int sampleRate = 44100) : AudioDevice(sampleRate) {}
    std::string Name() const override { return "silent"; }

protected:
    void Output(std::span<const float>) override {}
};

}  // namespace engine
