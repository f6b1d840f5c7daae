#include "engine/audio/lua/AudioBindings.hpp"

#include "engine/audio/AudioTypes.hpp"

namespace engine::lua {

void OpenAudio(LuaState& lua) {
    RegisterAudioTypes();  // reflection first: the Lua classes must agree with it
    OpenAudioClip(lua);
    OpenAudioSource(lua);
}

}  // namespace engine::lua
