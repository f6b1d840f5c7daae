#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace hub::test {

// Sounds the tests make with libsndfile, so no fixture file is checked in.
struct SoundParams {
    int format;  // libsndfile major | subtype
    int channels = 1;
    int rate = 44100;
    double seconds = 0.5;
    double amplitude = 0.5;  // of a 440 Hz sine
};

// Writes the sound to `path` (making its folder) and gives its bytes.
std::vector<std::byte> WriteSound(const std::filesystem::path& path, const SoundParams& sound);

struct ReadBack {
    long long frames = 0;
    int channels = 0;
    int rate = 0;
    double rms = 0.0;
    double peak = 0.0;
};
// Reads a sound file back with libsndfile; frames 0 when it does not open.
ReadBack ReadSound(const std::filesystem::path& path);

}  // namespace hub::test
