#pragma once

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioVoice.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/math/Vector3.hpp"

#include <span>
#include <vector>

namespace engine {

// Plays a clip on its scene object: once or looping, with volume, pitch and mute, plus any
// number of one-shots over it. It is heard only while active and enabled; disabling stops it.
// Its playhead moves with the mixer on the player's clock, so a clip that ran its length
// reads not playing.
class AudioSource : public Behaviour {
public:
    AudioSource();
    ~AudioSource() override;

    Handle<AudioClip> clip;
    bool loop = false;
    float volume = 1.0f;  // [0, 1]
    float pitch = 1.0f;   // playback speed; 0 holds the playhead
    bool mute = false;    // silent, but the playhead moves on
    bool playOnCreate = false;

    // From the start of the clip.
    void Play();
    void Stop();  // the one-shots too
    void Pause();
    void UnPause();
    // Plays `clip` once over whatever else plays, at volume times `volumeScale`.
    void PlayOneShot(Handle<AudioClip> oneShot, float volumeScale = 1.0f);

    bool IsPlaying() const;
    bool IsPaused() const { return paused_; }
    double Time() const;  // seconds into the clip
    void SetTime(double seconds);

    // A new object "One shot audio" at `position` plays `clip` once and goes when it ends.
    static void PlayClipAtPoint(Handle<AudioClip> clip, const Vector3& position, float volume = 1.0f);

    // Mixer: adds this source's next block and moves its playheads on.
    void MixInto(std::span<float> out, int deviceRate, float listenerVolume);

    void OnCreate() override;
    void OnDisabled() override;

private:
    AudioVoice main_;
    bool playing_ = false;
    bool paused_ = false;
    std::vector<AudioVoice> oneShots_;
};

}  // namespace engine
