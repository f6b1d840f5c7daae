/*
 * Plays a pack's audio asset as background music: PlayPackMusic finds the asset, ClipOf decodes it
 * or hands back the clip last decoded from it, and the audio manager plays the result.
 */
#include "shell/LaunchMusic.hpp"

#include "assets/AudioManager.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Log.hpp"
#include "engine/packs/AssetPack.hpp"
#include "engine/packs/AudioAsset.hpp"

#include <string>

namespace hub {

namespace {

struct DecodedMusic {
    engine::Handle<engine::AudioAsset> source;
    engine::Handle<engine::AudioClip> clip;
};

DecodedMusic& Decoded() {
    static DecodedMusic decoded;
    return decoded;
}

// Holds one pair only, so assets A, B, A in turn are decoded three times, while A, A yields the
// same clip object twice. A failed decode returns null and leaves the earlier pair in place.
engine::AudioClip* ClipOf(engine::AudioAsset& asset) {
    DecodedMusic& decoded = Decoded();
    if (decoded.source.Get() == &asset && decoded.clip) return decoded.clip.Get();
    std::string problem;
    auto clip = engine::AudioClip::FromAsset(asset, problem);
    if (!clip) {
        engine::Log::Error("background music " + asset.Name() + ": " + problem);
        return nullptr;
    }
    decoded.source = engine::Handle<engine::AudioAsset>(&asset);
    decoded.clip = engine::Handle<engine::AudioClip>(&static_cast<engine::AudioClip&>(engine::AssetStore::Add(std::move(clip))));
    return decoded.clip.Get();
}

}  // namespace

void PlayPackMusic(engine::AssetPack& pack, std::string_view clipName) {
    auto* asset = pack.LoadAsset<engine::AudioAsset>(clipName);
    if (!asset) return;
    if (engine::AudioClip* clip = ClipOf(*asset)) AudioManager::Instance()->PlayBgMusic(clip, true);
}

}  // namespace hub
