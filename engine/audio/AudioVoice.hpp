#pragma once

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Handle.hpp"

#include <span>

namespace engine {

// One playhead through one clip: where it is, in the clip's frames. It moves only when mixed,
// so it follows the player's clock rather than the wall clock.
class AudioVoice {
public:
    AudioVoice() = default;
    AudioVoice(Handle<AudioClip> clip, float volumeScale) : clip_(clip), volumeScale_(volumeScale) {}

    // Adds the next frames of the clip to `out` (interleaved stereo at `deviceRate`), scaled by
    // `gain`, and moves on by pitch times the frames; silent (but moving) when not `audible`.
    // False once the clip ended without looping, or is gone.
    bool Mix(std::span<float> out, int deviceRate, float gain, float pitch, bool loop, bool audible);

    const AudioClip* Clip() const { return clip_.Get(); }
    double Position() const { return position_; }  // frames of the clip
    void SetPosition(double frames) { position_ = frames; }

private:
    Handle<AudioClip> clip_;
    float volumeScale_ = 1.0f;
    double position_ = 0.0;
};

}  // namespace engine
