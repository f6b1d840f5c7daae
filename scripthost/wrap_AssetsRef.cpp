/*
 * Lets Lua use the asset lists held by an AssetsRef, binding its fields under their own names.
 */
#include "assets/AssetsRef.hpp"
#include "engine/lua/Binder.hpp"
#include "scripthost/ProgramBindings.hpp"

namespace hub {

using namespace engine::lua;

namespace {

using Self = AssetsRef;

// The strings are the names scripts index by, so renaming one breaks the scripts that use it even
// if the C++ field stays. New lets a script build an AssetsRef itself.
constexpr Member kMembers[] = {
    New<MakeShared<Self>>(),
    Field<&Self::luaComps>("luaComps"),
    Field<&Self::gameObjects>("gameObjects"),
    Field<&Self::textures>("textures"),
    Field<&Self::materials>("materials"),
    Field<&Self::sprites>("sprites"),
    Field<&Self::audioClips>("audioClips"),
    Field<&Self::textAssets>("textAssets"),
    Field<&Self::values>("values"),
    Field<&Self::uobjects>("uobjects"),
    End(),
};

}  // namespace

void OpenAssetsRef(LuaState& lua) { RegisterClass<Self>(lua, "Hostkit", "AssetsRef", kMembers); }

}  // namespace hub
