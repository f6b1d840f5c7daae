#pragma once

#include "engine/assets/AssetStore.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/SceneObject.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <string>
#include <vector>

namespace hub::test {

// A player whose audio goes to the default silent device at 44.1 kHz; clips live in the asset store.
class AudioFixture : public PlayerFixture {
protected:
    static constexpr double kDt = 1.0 / 60.0;

    // A clip holding one value throughout: its level is that value.
    engine::AudioClip& Constant(float value, double seconds, int rate = 44100, int channels = 1) {
        std::vector<float> samples(static_cast<std::size_t>(seconds * rate) * static_cast<std::size_t>(channels), value);
        return engine::AssetStore::Create<engine::AudioClip>("constant", std::move(samples), channels, rate);
    }
    engine::AudioSource& Source(engine::AudioClip& clip, std::string name = "source") {
        auto& source = engine::SceneObject::Create(std::move(name)).AddComponent<engine::AudioSource>();
        source.clip = &clip;
        return source;
    }
    engine::AudioDevice& Device() { return engine::AudioMixer::Current().Device(); }
    // Frames needed for `seconds` of the clock, rounded up.
    static int FramesFor(double seconds) { return static_cast<int>(std::ceil(seconds / kDt - 1e-9)); }
};

}  // namespace hub::test
