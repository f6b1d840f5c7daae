/*
 * Keeps the master volume and the pause flag in one static State that the accessors share; Reset
 * assigns a fresh State, so the defaults are written only in that struct.
 */
#include "engine/audio/AudioListener.hpp"

#include <algorithm>

namespace engine {

namespace {

struct State {
    float volume = 1.0f;
    bool paused = false;
};

State& Current() {
    static State state;
    return state;
}

}  // namespace

float AudioListener::Volume() { return Current().volume; }
// NaN reads as silence.
void AudioListener::SetVolume(float volume) { Current().volume = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f; }
bool AudioListener::Paused() { return Current().paused; }
void AudioListener::SetPaused(bool paused) { Current().paused = paused; }
void AudioListener::Reset() { Current() = State{}; }

}  // namespace engine
