#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/lua/Binder.hpp"
#include "engine/lua/core/EngineBindings.hpp"

namespace engine::lua {

namespace {

// Destruction from scripts is always deferred to the end of the frame: a script may be running
// inside the very object it destroys.
void Destroy(engine::Object* object) {
    if (!object || !engine::Player::Exists()) return;
    if (auto* sceneObject = dynamic_cast<engine::SceneObject*>(object)) {
        engine::Destroy(*sceneObject);
    } else if (auto* component = dynamic_cast<engine::Component*>(object)) {
        engine::Destroy(*component);
    }
}

void SetName(engine::Object& object, const std::string& name) { object.SetName(name); }

constexpr Member kMembers[] = {
    Method<&engine::Object::Name>("Name"),
    Method<&SetName>("SetName"),
    Method<&engine::Object::GetInstanceId>("GetInstanceId"),
    Method<&engine::Object::IsDestroyPending>("IsDestroyPending"),
    Function<&Destroy>("Destroy"),
    End(),
};

}  // namespace

void OpenObject(LuaState& lua) { RegisterClass<engine::Object>(lua, "Engine", "Object", kMembers); }

}  // namespace engine::lua
