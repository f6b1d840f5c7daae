#pragma once

#include "engine/assets/AssetObject.hpp"
#include "engine/audio/AudioAssetTypes.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioAsset;
namespace net {
class WebRequest;
}

// A sound decoded once into interleaved float samples, played by audio sources. Made from a
// file, a pack's audio entry, bytes or a finished web request (WAV, OGG Vorbis, FLAC, MP3).
class AudioClip : public AssetObject {
public:
    static constexpr AssetType kType = asset_types::AudioClip;

    AudioClip(std::string name, std::vector<float> samples, int channels, int frequency, bool streamed = false);

    AssetType Type() const override { return asset_types::AudioClip; }

    // Each gives nothing, with the reason in `problem`, for bytes that are no sound.
    static std::unique_ptr<AudioClip> FromBytes(std::string name, std::span<const std::byte> bytes, std::string& problem,
                                                bool streamed = false);
    static std::unique_ptr<AudioClip> FromFile(const std::string& path, std::string& problem, bool streamed = false);
    static std::unique_ptr<AudioClip> FromAsset(const AudioAsset& asset, std::string& problem);
    // The request's body as a sound, named after the last segment of its address; a request
    // that is not done, failed, or kept no body in memory gives nothing.
    static std::unique_ptr<AudioClip> FromRequest(const net::WebRequest& request, std::string& problem, bool streamed = false);

    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    std::int64_t Frames() const { return frames_; }
    double Length() const { return static_cast<double>(frames_) / frequency_; }
    // Asked for as a stream (long music). It is decoded whole all the same; the flag is kept
    // for the code that asked.
    bool Streamed() const { return streamed_; }

    std::span<const float> Samples() const { return samples_; }
    // One channel's sample at a frame; mono is read on both sides.
    float Sample(std::int64_t frame, int channel) const {
        return samples_[static_cast<std::size_t>(frame * channels_ + (channel < channels_ ? channel : 0))];
    }

private:
    std::vector<float> samples_;
    int channels_;
    int frequency_;
    std::int64_t frames_;
    bool streamed_;
};

}  // namespace engine
