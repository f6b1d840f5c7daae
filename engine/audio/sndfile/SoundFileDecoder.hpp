#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Samples of a whole sound, interleaved, as 32-bit floats in [-1, 1].
struct DecodedSound {
    std::vector<float> samples;
    int channels = 0;
    int frequency = 0;
    std::int64_t frames = 0;
};

// Decodes WAV, OGG Vorbis, FLAC and MP3 from memory (the format is read from the bytes).
class SoundFileDecoder {
public:
    // Sounds longer than this are refused rather than filling memory.
    static constexpr std::int64_t kMaxSamples = std::int64_t{1} << 28;
    // No format read here has more; it also keeps the read blocks small.
    static constexpr int kMaxChannels = 64;

    // Nothing and the reason in `problem` when the bytes are no sound it knows.
    static std::optional<DecodedSound> Decode(std::span<const std::byte> bytes, std::string& problem);
};

}  // namespace engine
