#include "engine/lua/Binder.hpp"
#include "engine/packs/SceneTemplate.hpp"
#include "engine/packs/lua/PackBindings.hpp"

namespace engine::lua {

namespace {

// Scripts build a template's tree with Engine.SceneObject.Instantiate; the class is here so
// that templates reach scripts as themselves and the call can tell them from other objects.
constexpr Member kMembers[] = {
    End(),
};

}  // namespace

void OpenSceneTemplate(LuaState& lua) {
    RegisterClass<engine::SceneTemplate, engine::Object>(lua, "Engine", "SceneTemplate", kMembers);
}

}  // namespace engine::lua
