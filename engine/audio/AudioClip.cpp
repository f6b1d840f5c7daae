/*
 * Turns encoded sound into AudioClip objects. Files, pack assets and finished web requests each
 * obtain their bytes in their own way and then meet in FromBytes, which decodes them and passes
 * the samples to the constructor. Unreadable or undecodable input comes back as null with the
 * reason in `problem`, whereas the constructor throws when the channel count or frequency is not
 * positive.
 */
#include "engine/audio/AudioClip.hpp"

#include "engine/audio/sndfile/SoundFileDecoder.hpp"
#include "engine/net/BufferHandler.hpp"
#include "engine/net/WebRequest.hpp"
#include "engine/packs/AudioAsset.hpp"

#include <fstream>
#include <stdexcept>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency, bool streamed)
    : AssetObject(std::move(name)), samples_(std::move(samples)), channels_(channels), frequency_(frequency), streamed_(streamed) {
    // Must come before the division by channels_ below; it also keeps Length() from dividing by a
    // zero frequency.
    if (channels_ <= 0 || frequency_ <= 0) throw std::invalid_argument("an audio clip needs channels and a frequency");
    // Counts whole frames only: 7 stereo samples give 3 frames, and the resize drops the seventh,
    // so the size is exactly frames_ * channels_.
    frames_ = static_cast<std::int64_t>(samples_.size()) / channels_;
    samples_.resize(static_cast<std::size_t>(frames_ * channels_));
}

std::unique_ptr<AudioClip> AudioClip::FromBytes(std::string name, std::span<const std::byte> bytes, std::string& problem,
                                                bool streamed) {
    auto sound = SoundFileDecoder::Decode(bytes, problem);
    if (!sound) {
        problem = name + ": not a sound (" + problem + ")";
        return nullptr;
    }
    return std::make_unique<AudioClip>(std::move(name), std::move(sound->samples), sound->channels, sound->frequency, streamed);
}

std::unique_ptr<AudioClip> AudioClip::FromFile(const std::string& path, std::string& problem, bool streamed) {
    // Opened at the end so that tellg gives the size. A file that did not open counts as -1 and
    // fails below; an empty one has size 0, passes, and is left for the decoder to judge.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    std::vector<char> chars(size > 0 ? static_cast<std::size_t>(size) : 0);
    if (size < 0 || !in.seekg(0) || !in.read(chars.data(), static_cast<std::streamsize>(chars.size()))) {
        problem = path + ": cannot be read";
        return nullptr;
    }
    return FromBytes(path, std::as_bytes(std::span<const char>(chars)), problem, streamed);
}

std::unique_ptr<AudioClip> AudioClip::FromAsset(const AudioAsset& asset, std::string& problem) {
    return FromBytes(asset.Name(), asset.Bytes(), problem);
}

std::unique_ptr<AudioClip> AudioClip::FromRequest(const net::WebRequest& request, std::string& problem, bool streamed) {
    if (!request.IsDone() || !request.Error().empty()) {
        problem = request.Url() + ": " + (request.IsDone() ? request.Error() : "the request is not done");
        return nullptr;
    }
    // An HTTP error page can arrive without a transfer error, so the status is tested separately;
    // otherwise the page's text would go to the decoder.
    if (request.ResponseCode() >= 400) {
        problem = request.Url() + ": HTTP " + std::to_string(request.ResponseCode());
        return nullptr;
    }
    const auto* buffer = dynamic_cast<const net::BufferHandler*>(request.Handler());
    if (!buffer) {
        problem = request.Url() + ": the request kept no body";
        return nullptr;
    }
    std::string name = request.Url();
    // "sfx/hit.ogg" becomes "hit.ogg"; an address without a slash is kept whole.
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    return FromBytes(std::move(name), buffer->Data(), problem, streamed);
}

}  // namespace engine
