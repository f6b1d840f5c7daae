#pragma once

#include "engine/core/Handle.hpp"

#include <map>
#include <string>

namespace engine {

class AudioAsset;
class AudioClip;

// The clips that the sounds of packs decode to, for whoever hands sounds to scripts (a pack's
// assets, a template's asset references): one clip per sound, made when first asked for and
// kept while the sound lives. A clip whose sound is gone (its pack was unloaded with its
// objects) is destroyed with it. Main thread only.
class DecodedSounds {
public:
    // Null, with `problem` set, when the sound's bytes do not decode.
    static AudioClip* ClipOf(AudioAsset& sound, std::string& problem);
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
