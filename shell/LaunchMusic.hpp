#pragma once

#include <string_view>

namespace engine {
class AssetPack;
}

namespace hub {

// The hub's background music: the clip of that name in the pack, played as background music and
// left playing when it already is. The decoded clip is kept with its pack asset, so that a later
// call with the same pack continues the music instead of starting it over.
inline constexpr std::string_view kCommonMusicPack = "mainapp/commonbgm.kbnd";
inline constexpr std::string_view kCommonMusicClip = "French Guitar Jazz V2 Verse Loop";

void PlayPackMusic(engine::AssetPack& pack, std::string_view clipName);

}  // namespace hub
