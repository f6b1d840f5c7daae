/*
 * Binds the audio source to Lua through one member table, which the registration call at the end
 * hands over with the base class. Most entries point straight at the C++ members; small adapters
 * stand in where a call has an optional argument.
 */
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/lua/AudioBindings.hpp"
#include "engine/lua/Binder.hpp"
#include "engine/math/Vector3.hpp"

namespace engine::lua {

namespace {

using engine::AudioClip;
using engine::AudioSource;

// A function pointer carries no default arguments, so each argument count needs its own adapter.
// The shorter one leaves the default to the C++ declaration, which keeps the value in one place.
void OneShot1(AudioSource& s, Handle<AudioClip> clip) { s.PlayOneShot(clip); }
void OneShot2(AudioSource& s, Handle<AudioClip> clip, float volumeScale) { s.PlayOneShot(clip, volumeScale); }
void AtPoint2(Handle<AudioClip> clip, const engine::Vector3& at) { AudioSource::PlayClipAtPoint(clip, at); }
void AtPoint3(Handle<AudioClip> clip, const engine::Vector3& at, float volume) {
    AudioSource::PlayClipAtPoint(clip, at, volume);
}

constexpr Member kMembers[] = {
    Method<&AudioSource::Play>("Play"),
    Method<&AudioSource::Stop>("Stop"),
    Method<&AudioSource::Pause>("Pause"),
    Method<&AudioSource::UnPause>("UnPause"),
    Method<&OneShot1, &OneShot2>("PlayOneShot"),
    Function<&AtPoint2, &AtPoint3>("PlayClipAtPoint"),
    Property<&AudioSource::IsPlaying>("isPlaying"),
    Property<&AudioSource::IsPaused>("isPaused"),
    Property<&AudioSource::Time, &AudioSource::SetTime>("time"),
    Field<&AudioSource::clip>("clip"),
    Field<&AudioSource::loop>("loop"),
    Field<&AudioSource::volume>("volume"),
    Field<&AudioSource::pitch>("pitch"),
    Field<&AudioSource::mute>("mute"),
    Field<&AudioSource::playOnCreate>("playOnCreate"),
    End(),
};

}  // namespace

void OpenAudioSource(LuaState& lua) {
    RegisterClass<AudioSource, engine::Behaviour>(lua, "Engine", "AudioSource", kMembers);
}

}  // namespace engine::lua
