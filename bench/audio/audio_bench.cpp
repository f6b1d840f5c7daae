// audio_bench make <file.ogg> <seconds>   a stereo 44.1 kHz OGG Vorbis of two tones
// audio_bench decode <file> [rounds]       AudioClip::FromFile against sf_readf_float on the same
//                                          file, in alternating rounds; prints the medians and the ratio
// audio_bench scene <file.ogg> <out.wav>   plays the file once at volume 0.5 for 90 frames of 1/60 s
//                                          into a WAV file, to listen to or measure (sox out.wav -n stat)
#include "bench/support/Median.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/sndfile/WavFileDevice.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Log.hpp"

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Writes 440 Hz on the left and 660 Hz on the right, in blocks of 4096 frames so that memory use
// doesn't grow with the length. Different tones and levels let the channels be told apart in the
// result.
int Make(const char* path, double seconds) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open(path, SFM_WRITE, &info);
    if (!file) {
        // There is no handle after a failed open, and a null argument asks libsndfile for the
        // error of that last open.
        std::fprintf(stderr, "cannot write %s: %s\n", path, sf_strerror(nullptr));
        return 1;
    }
    // The fraction is cut off: 1.5 s gives 66150 frames. Zero or negative seconds skip the loop
    // and write no samples.
    const auto frames = static_cast<long long>(seconds * info.samplerate);
    std::vector<float> block(2 * 4096);
    for (long long start = 0; start < frames; start += 4096) {
        // The last block is usually short. For 66150 frames, 16 full blocks cover 65536 and the
        // last one holds 614.
        const long long n = std::min<long long>(4096, frames - start);
        for (long long i = 0; i < n; ++i) {
            // Time comes from the absolute frame number, so the waves run on unbroken from block
            // to block and rounding errors don't add up.
            const double t = static_cast<double>(start + i) / info.samplerate;
            block[static_cast<std::size_t>(2 * i)] = static_cast<float>(0.4 * std::sin(2 * std::numbers::pi * 440 * t));
            block[static_cast<std::size_t>(2 * i + 1)] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 660 * t));
        }
        // `n` counts frames, not floats: 4096 frames take all 8192 values of the block.
        sf_writef_float(file, block.data(), n);
    }
    sf_close(file);
    return 0;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Stops the clock before any message is printed and before the clip is freed, so only FromFile is
// measured.
double Ours(const char* path) {
    const auto start = std::chrono::steady_clock::now();
    std::string problem;
    auto clip = engine::AudioClip::FromFile(path, problem);
    const double t = Seconds(start);
    if (!clip) std::fprintf(stderr, "%s\n", problem.c_str());
    return t;
}

// The plain way: open the file and read every frame as floats into one buffer.
double Direct(const char* path) {
    const auto start = std::chrono::steady_clock::now();
    // libsndfile wants the format field zero when it opens a file for reading, and then fills in
    // the frame and channel counts that size the buffer below.
    SF_INFO info{};
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    return Seconds(start);
}

// Decodes before the player exists, so a bad file ends the command without a scene or an output
// file being set up.
int Scene(const char* in, const char* out) {
    std::string problem;
    auto decoded = engine::AudioClip::FromFile(in, problem);
    if (!decoded) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    {
        // The inner braces end the player's life before the function returns.
        engine::Player player;
        auto& clip = static_cast<engine::AudioClip&>(engine::AssetStore::Add(std::move(decoded)));
        // The device is set before Play, so the output file receives the sound from its start.
        engine::AudioMixer::Current().SetDevice(std::make_unique<engine::WavFileDevice>(out));
        auto& source = engine::SceneObject::Create("music").AddComponent<engine::AudioSource>();
        source.clip = &clip;
        source.volume = 0.5f;
        source.Play();
        // 90 steps of 1/60 s make 1.5 s of game time. A longer clip is cut off there.
        for (int i = 0; i < 90; ++i) player.Step(1.0 / 60.0);
    }
    return 0;
}

using hub::bench::Median;

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEcho(false);
    const std::string command = argc > 1 ? argv[1] : "";
    // The count checks guard argv[3]. A "make" or "scene" with too few arguments falls through to
    // the usage text, since it isn't "decode" either.
    if (command == "make" && argc > 3) return Make(argv[2], std::atof(argv[3]));
    if (command == "scene" && argc > 3) return Scene(argv[2], argv[3]);
    if (command != "decode" || argc < 3) {
        std::fprintf(stderr, "usage: audio_bench make <file.ogg> <seconds> | decode <file> [rounds]\n");
        return 64;
    }
    // Anything below 1, including text that atoi reads as 0, becomes one round, so both medians
    // have a sample.
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    std::vector<double> ours, direct;
    for (int r = 0; r < rounds; ++r) {
        // Swapping the order each round shares out the gain of reading a file that the other side
        // has just brought into the system's cache.
        if (r % 2 == 0) {
            ours.push_back(Ours(argv[2]));
            direct.push_back(Direct(argv[2]));
        } else {
            direct.push_back(Direct(argv[2]));
            ours.push_back(Ours(argv[2]));
        }
    }
    // Above 1 means AudioClip took longer than plain libsndfile: 0.12 s against 0.10 s prints
    // 1.20.
    const double o = Median(ours), d = Median(direct);
    std::printf("decode %s (median of %d): AudioClip %.3f s, libsndfile directly %.3f s, ratio %.2f\n", argv[2], rounds, o, d, o / d);
    return 0;
}
