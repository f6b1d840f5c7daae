#include "engine/audio/AudioClip.hpp"
#include "engine/audio/lua/AudioBindings.hpp"
#include "engine/lua/Binder.hpp"

#include <functional>
#include <vector>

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

void OpenAudioClip(LuaState& lua) {
    RegisterClass<engine::AudioClip, engine::Object>(lua, "Engine", "AudioClip", kMembers);
    // The callback type of a script-fed clip's reader (a copy of the sample block), by name; no
    // clip streams from scripts yet, so nothing calls one.
    RegisterDelegate<std::function<void(std::vector<float>)>>(lua, "Engine", "AudioReadCallback");
}

}  // namespace engine::lua
