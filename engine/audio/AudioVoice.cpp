/*
 * Resamples a clip to the device rate and adds it to a shared block, so several voices can sound
 * together. The playhead is a fractional frame position that carries over from block to block, and
 * the return value tells the caller when to drop the voice.
 */
#include "engine/audio/AudioVoice.hpp"

#include "engine/audio/AudioDevice.hpp"

#include <cmath>

namespace engine {

namespace {

// Wraps a looping playhead into the clip; true while a non-looping one is still inside it.
bool Keep(double& position, double frames, bool loop) {
    if (position < frames) return true;
    if (!loop) return false;
    // The remainder copes with a step of several clip lengths: position 512 in a 100-frame clip
    // becomes 12.
    position = std::fmod(position, frames);
    return true;
}

}  // namespace

bool AudioVoice::Mix(std::span<float> out, int deviceRate, float gain, float pitch, bool loop, bool audible) {
    const AudioClip* clip = clip_.Get();
    // An empty clip must stop here: below, its last index would be -1 and wrapping would divide by
    // zero.
    if (!clip || clip->Frames() == 0) return false;
    const double frames = static_cast<double>(clip->Frames());
    // Clip frames per output frame: a 22050 Hz clip on a 44100 Hz device at pitch 1 moves 0.5. A
    // negative pitch counts as 0.
    const double step = static_cast<double>(clip->Frequency()) / deviceRate * std::max(pitch, 0.0f);
    const std::size_t count = out.size() / AudioDevice::kChannels;
    // Unheard sound skips the sampling and moves the whole block in one step, so unmuting resumes
    // at the right place.
    if (!audible || gain * volumeScale_ == 0.0f) {
        position_ += step * static_cast<double>(count);
        return Keep(position_, frames, loop);
    }
    const float level = gain * volumeScale_;
    const std::int64_t last = clip->Frames() - 1;
    for (std::size_t i = 0; i < count; ++i) {
        const auto index = static_cast<std::int64_t>(position_);
        const auto fraction = static_cast<float>(position_ - static_cast<double>(index));
        // Past the last frame a loop blends towards frame 0, which keeps the seam smooth;
        // otherwise the last frame blends with itself.
        const std::int64_t next = index < last ? index + 1 : (loop ? 0 : last);
        for (int c = 0; c < AudioDevice::kChannels; ++c) {
            const float a = clip->Sample(index, c);
            const float b = clip->Sample(next, c);
            out[i * AudioDevice::kChannels + static_cast<std::size_t>(c)] += (a + (b - a) * fraction) * level;
        }
        position_ += step;
        if (!Keep(position_, frames, loop)) return false;
    }
    return true;
}

}  // namespace engine
