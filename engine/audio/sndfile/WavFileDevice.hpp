#pragma once

#include "engine/audio/AudioDevice.hpp"

#include <memory>
#include <string>

namespace engine {

// Writes what would be heard to a 16-bit stereo WAV file, complete once the device goes.
class WavFileDevice final : public AudioDevice {
public:
    // Throws std::runtime_error with the reason when the file cannot be created.
    WavFileDevice(const std::string& path, int sampleRate = 44100);
    ~WavFileDevice() override;

    std::string Name() const override { return "wav file " + path_; }

protected:
    void Output(std::span<const float> interleaved) override;

private:
    struct File;
    std::string path_;
    std::unique_ptr<File> file_;
};

}  // namespace engine
