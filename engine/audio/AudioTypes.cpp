/*
 * Describes the audio source's editable fields to the type registry, so that they can be reached
 * by name. A start-time initializer and explicit callers take the same guarded path, whichever
 * comes first.
 */
#include "engine/audio/AudioTypes.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/HandleField.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace engine {

namespace {

void RegisterOnce() {
    TypeRegistry::Register<AudioSource, Behaviour>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("mute", &AudioSource::mute)
        .Field("playOnCreate", &AudioSource::playOnCreate);
}

[[maybe_unused]] const bool kRegisteredAtStart = (RegisterAudioTypes(), true);

}  // namespace

void RegisterAudioTypes() {
    // A function-local static is initialized once, so later calls, even from other threads,
    // register nothing twice.
    static const bool done = (RegisterOnce(), true);
    (void)done;
}

}  // namespace engine
