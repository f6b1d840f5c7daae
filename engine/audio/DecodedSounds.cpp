/*
 * Keeps decoded clips in one function-local map keyed by the sound's instance id, and sweeps out
 * entries of dead sounds at the start of each lookup.
 */
#include "engine/audio/DecodedSounds.hpp"

#include "engine/assets/AssetStore.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/packs/AudioAsset.hpp"

#include <string>

namespace engine {

std::map<InstanceId, DecodedSounds::Entry>& DecodedSounds::Entries() {
    static std::map<InstanceId, Entry> entries;
    return entries;
}

AudioClip* DecodedSounds::ClipOf(AudioAsset& sound, std::string& problem) {
    // Must come before the entry is made: until its sound is set, the sweep would count it as dead
    // and erase it under the reference.
    ForgetDead();
    Entry& entry = Entries()[sound.GetInstanceId()];
    // If the clip was destroyed elsewhere its handle reads empty, and the sound is decoded again
    // into the same entry.
    if (entry.sound.Get() == &sound && entry.clip) return entry.clip.Get();
    auto clip = AudioClip::FromAsset(sound, problem);
    if (!clip) {
        Entries().erase(sound.GetInstanceId());
        return nullptr;
    }
    clip->SetName(sound.Name());
    entry.sound = Handle<AudioAsset>(&sound);
    entry.clip = Handle<AudioClip>(&static_cast<AudioClip&>(AssetStore::Add(std::move(clip))));
    return entry.clip.Get();
}

void DecodedSounds::ForgetDead() {
    auto& entries = Entries();
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second.sound) {
            ++it;
            continue;
        }
        // The clip may already be gone before its sound; then only the entry is dropped.
        if (AudioClip* clip = it->second.clip.Get()) AssetStore::Destroy(clip->GetInstanceId());
        it = entries.erase(it);
    }
}

}  // namespace engine
