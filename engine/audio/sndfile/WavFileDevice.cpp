/*
 * Streams each mixed block into a WAV file through libsndfile, which turns the floats into 16-bit
 * samples. The file stays open for the device's lifetime, and closing it completes the header.
 */
#include "engine/audio/sndfile/WavFileDevice.hpp"

#include <sndfile.h>

#include <stdexcept>

namespace engine {

// Defined here so that the header needs no libsndfile types.
struct WavFileDevice::File {
    SNDFILE* handle = nullptr;
    ~File() { sf_close(handle); }
};

WavFileDevice::WavFileDevice(const std::string& path, int sampleRate)
    : AudioDevice(sampleRate), path_(path), file_(std::make_unique<File>()) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = kChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    file_->handle = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file_->handle) throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    // Mixed blocks may go past full scale; clip them instead of wrapping round.
    sf_command(file_->handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

// Must stand after the definition of File, because unique_ptr needs the complete type to delete
// it.
WavFileDevice::~WavFileDevice() = default;

void WavFileDevice::Output(std::span<const float> interleaved) {
    // The library counts frames here: 1024 stereo floats are 512 frames.
    sf_writef_float(file_->handle, interleaved.data(), static_cast<sf_count_t>(interleaved.size() / kChannels));
}

}  // namespace engine
