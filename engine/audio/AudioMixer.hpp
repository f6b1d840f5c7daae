#pragma once

#include "engine/audio/AudioDevice.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/HookSlot.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class AudioSource;
class SceneObject;

// Mixes every playing source of the current player into its output device, once per frame
// (Draw phase, after drawing) for exactly the time that frame took on the player's unscaled
// clock. The device is silent unless the host sets another. The mixer and its device go with
// the player's process stores, after every asset, so no clip outlives the device it plays on.
class AudioMixer {
public:
    static constexpr int kHookOrder = 1000;

    // The current player's mixer, made on first use with a silent device.
    static AudioMixer& Current();
    static bool Exists();

    void SetDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& Device() { return *device_; }

    // Sources register themselves.
    void Add(AudioSource& source);
    void Remove(AudioSource& source);

    // Destroys the source's scene object once the source no longer plays.
    void DestroyWhenSilent(AudioSource& source);

    // Mixes the next `seconds`; the frame hook calls it with each frame's time.
    void Mix(double seconds);
    std::int64_t FramesMixed() const { return framesMixed_; }

    AudioMixer();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

private:
    void Install();
    void DestroySilent();

    HookSlot slot_;
    std::unique_ptr<AudioDevice> device_;
    std::vector<AudioSource*> sources_;
    std::vector<Handle<AudioSource>> destroyWhenSilent_;
    std::vector<float> block_;
    double seconds_ = 0.0;
    std::int64_t framesMixed_ = 0;
};

}  // namespace engine
