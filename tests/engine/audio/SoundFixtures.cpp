/*
 * Makes sound files for the audio tests with libsndfile and measures them again. WriteSound
 * synthesises a sine, has it encoded into the file and hands back the bytes found on disk, ready
 * for a decoder; ReadSound decodes a file to floats and sums it up as length, RMS and peak. A file
 * that does not open raises no error: it gives an empty vector or a zeroed ReadBack.
 */
#include "tests/engine/audio/SoundFixtures.hpp"

#include "tests/support/TempDir.hpp"

#include <sndfile.h>

#include <cmath>
#include <numbers>

namespace hub::test {

std::vector<std::byte> WriteSound(const std::filesystem::path& path, const SoundParams& sound) {
    std::filesystem::create_directories(path.parent_path());
    SF_INFO info{};
    info.samplerate = sound.rate;
    info.channels = sound.channels;
    info.format = sound.format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return {};
    // Frames count moments, not floats: 0.5 s of stereo at 44100 Hz is 22050 frames but 44100
    // samples.
    const auto frames = static_cast<long long>(sound.seconds * sound.rate);
    std::vector<float> samples(static_cast<std::size_t>(frames * sound.channels));
    for (long long i = 0; i < frames; ++i) {
        const double v = sound.amplitude * std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / sound.rate);
        for (int c = 0; c < sound.channels; ++c) samples[static_cast<std::size_t>(i * sound.channels + c)] = static_cast<float>(v);
    }
    sf_writef_float(file, samples.data(), frames);
    // Closing finishes the header and the encoder's last block, so it has to come before the bytes
    // are read.
    sf_close(file);
    const std::string bytes = ReadFile(path);
    const auto* begin = reinterpret_cast<const std::byte*>(bytes.data());
    return std::vector<std::byte>(begin, begin + bytes.size());
}

ReadBack ReadSound(const std::filesystem::path& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return {};
    ReadBack out{info.frames, info.channels, info.samplerate, 0.0, 0.0};
    std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
    const long long got = sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    double sum = 0.0;
    // Only what was really read counts, so a short read does not thin the RMS with the buffer's
    // zeros.
    for (long long i = 0; i < got * info.channels; ++i) {
        const double v = samples[static_cast<std::size_t>(i)];
        sum += v * v;
        out.peak = std::max(out.peak, std::abs(v));
    }
    out.rms = got > 0 ? std::sqrt(sum / static_cast<double>(got * info.channels)) : 0.0;
    return out;
}

}  // namespace hub::test
