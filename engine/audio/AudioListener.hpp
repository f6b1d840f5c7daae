#pragma once

namespace engine {

// What every source is heard through: the master volume and the pause of all sound. While
// paused every playhead stands still. Back to the defaults when the player's audio goes.
class AudioListener {
public:
    static float Volume();
    static void SetVolume(float volume);  // clamped to [0, 1]
    static bool Paused();
    static void SetPaused(bool paused);
    static void Reset();
};

}  // namespace engine
