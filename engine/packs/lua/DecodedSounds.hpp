#pragma once

#include "engine/core/Handle.hpp"

#include <map>

namespace engine {

class AudioAsset;
class AudioClip;

// The clips that the sounds of packs decode to for scripts: one clip per sound, made when a
// script first asks and kept while the sound lives. A clip whose sound is gone (its pack was
// unloaded with its objects) is destroyed with it. Main thread only.
class DecodedSounds {
public:
    // Null, with an error line naming the sound, when its bytes do not decode.
    static AudioClip* ClipOf(AudioAsset& sound);
    // Destroys the clips of sounds that no longer exist.
    static void ForgetDead();

private:
    struct Entry {
        Handle<AudioAsset> sound;
        Handle<AudioClip> clip;
    };
    static std::map<InstanceId, Entry>& Entries();
};

}  // namespace engine
