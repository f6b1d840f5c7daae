#include "engine/lua/Binder.hpp"
#include "engine/packs/TextAsset.hpp"
#include "engine/packs/lua/PackBindings.hpp"

#include <string>

namespace engine::lua {

namespace {

// Lua strings hold any bytes, so the raw bytes come as a string too.
std::string Bytes(const engine::TextAsset& asset) {
    const auto bytes = asset.Bytes();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

constexpr Member kMembers[] = {
    Property<&engine::TextAsset::Text>("text"),
    Property<&Bytes>("bytes"),
    End(),
};

}  // namespace

void OpenTextAsset(LuaState& lua) {
    RegisterClass<engine::TextAsset, engine::Object>(lua, "Engine", "TextAsset", kMembers);
}

}  // namespace engine::lua
