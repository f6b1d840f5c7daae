/*
 * Gives Lua scripts a clip's length and format through getters alone, with no setter bound.
 */
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/lua/AudioBindings.hpp"
#include "engine/lua/Binder.hpp"

namespace engine::lua {

namespace {

constexpr Member kMembers[] = {
    Property<&engine::AudioClip::Length>("length"),
    Property<&engine::AudioClip::Channels>("channels"),
    Property<&engine::AudioClip::Frequency>("frequency"),
    Property<&engine::AudioClip::Frames>("samples"),
    End(),
};

}  // namespace

void OpenAudioClip(LuaState& lua) { RegisterClass<engine::AudioClip, engine::Object>(lua, "Engine", "AudioClip", kMembers); }

}  // namespace engine::lua
