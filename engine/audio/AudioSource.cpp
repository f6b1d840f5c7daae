/*
 * Plays the sounds of one scene object: a main voice for `clip`, which can loop and be sought, and
 * a list of one-shot voices that overlap it. A source joins the mixer in its constructor and
 * leaves in its destructor; in between the mixer calls MixInto for each block, and the result of a
 * voice's Mix decides whether it is kept. Pause holds both kinds of voice, while Stop rewinds the
 * main one and discards the one-shots.
 */
#include "engine/audio/AudioSource.hpp"

#include "engine/audio/AudioMixer.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"

#include <algorithm>

namespace engine {

AudioSource::AudioSource() { AudioMixer::Current().Add(*this); }

AudioSource::~AudioSource() {
    // Current() would create a new mixer if the old one had already been released, hence the
    // check.
    if (AudioMixer::Exists()) AudioMixer::Current().Remove(*this);
}

void AudioSource::OnCreate() {
    if (playOnCreate) Play();
}

void AudioSource::OnDisabled() { Stop(); }

void AudioSource::Play() {
    // The voice is built from `clip` as it is now; assigning another clip later has no effect on
    // it until the next Play.
    main_ = AudioVoice(clip, 1.0f);
    playing_ = clip.IsAlive();
    paused_ = false;
}

void AudioSource::Stop() {
    main_.SetPosition(0.0);
    playing_ = false;
    paused_ = false;
    oneShots_.clear();
}

void AudioSource::Pause() { paused_ = true; }

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(Handle<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) return;
    oneShots_.emplace_back(oneShot, std::max(volumeScale, 0.0f));
}

bool AudioSource::IsPlaying() const {
    if (paused_) return false;
    return (playing_ && main_.Clip()) || !oneShots_.empty();
}

double AudioSource::Time() const {
    const AudioClip* current = main_.Clip();
    return current ? main_.Position() / current->Frequency() : 0.0;
}

void AudioSource::SetTime(double seconds) {
    const AudioClip* current = main_.Clip() ? main_.Clip() : clip.Get();
    if (!current) return;
    if (main_.Clip() != current) main_ = AudioVoice(clip, 1.0f);
    // Positions count frames at the clip's own rate: 1.5 s at 44100 Hz is 66150, while a 1 s clip
    // limits the same seek to 44100.
    main_.SetPosition(std::clamp(seconds, 0.0, current->Length()) * current->Frequency());
}

void AudioSource::MixInto(std::span<float> out, int deviceRate, float listenerVolume) {
    if (paused_ || !IsActiveAndEnabled()) return;
    const float gain = std::clamp(volume, 0.0f, 1.0f) * listenerVolume;
    if (playing_) playing_ = main_.Mix(out, deviceRate, gain, pitch, loop, !mute);
    // One-shots pass false for looping whatever the source's own setting, so a looping source does
    // not repeat them.
    std::erase_if(oneShots_, [&](AudioVoice& voice) { return !voice.Mix(out, deviceRate, gain, pitch, false, !mute); });
}

void AudioSource::PlayClipAtPoint(Handle<AudioClip> clip, const Vector3& position, float volume) {
    const AudioClip* sound = clip.Get();
    if (!sound) return;
    SceneObject& object = SceneObject::Create("One shot audio");
    object.GetTransform().SetPosition(position);
    auto& source = object.AddComponent<AudioSource>();
    source.clip = clip;
    source.volume = volume;
    // Play comes after the fields are set because it takes `clip` at that moment. From then on the
    // mixer sees to removing the object.
    source.Play();
    AudioMixer::Current().DestroyWhenSilent(source);
}

}  // namespace engine
