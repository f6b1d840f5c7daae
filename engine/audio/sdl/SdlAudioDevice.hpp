#pragma once

#include "engine/audio/AudioDevice.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Plays the mix through the system's sound output (SDL2). Blocks are queued; when frames run
// faster than real time, anything beyond half a second of queued sound is dropped rather than
// piling up.
class SdlAudioDevice final : public AudioDevice {
public:
    // Throws std::runtime_error with SDL's reason when no device opens.
    explicit SdlAudioDevice(int sampleRate = 44100);
    ~SdlAudioDevice() override;

    std::string Name() const override;
    std::uint32_t QueuedBytes() const;

protected:
    void Output(std::span<const float> interleaved) override;

private:
    std::uint32_t device_ = 0;
    std::string driver_;
};

}  // namespace engine
