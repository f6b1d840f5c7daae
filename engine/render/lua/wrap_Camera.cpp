/*
 * Binds engine::Camera to Lua as Engine.Camera: a compile-time table pairs script names with C++
 * members, and OpenCamera hands it to the registration with engine::Behaviour beside the class.
 */
#include "engine/lua/Binder.hpp"
#include "engine/lua/core/EngineBindings.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/lua/RenderBindings.hpp"

#include <functional>

namespace engine::lua {

namespace {

// Takes the camera first so that it can be bound as a method; four plain numbers set the colour
// without a Color value being built in the script.
void SetBackgroundColor(engine::Camera& camera, float r, float g, float b, float a) {
    camera.backgroundColor = engine::Color(r, g, b, a);
}

// End() closes the table, so new entries go above it. Script names are separate strings: renaming
// a C++ member does not change them.
constexpr Member kMembers[] = {
    StaticProperty<&engine::Camera::Main>("main"),
    Field<&engine::Camera::orthographic>("orthographic"),
    Field<&engine::Camera::orthographicSize>("orthographicSize"),
    Field<&engine::Camera::fieldOfView>("fieldOfView"),
    Field<&engine::Camera::nearClipPlane>("nearClipPlane"),
    Field<&engine::Camera::farClipPlane>("farClipPlane"),
    Field<&engine::Camera::depth>("depth"),
    Field<&engine::Camera::cullingMask>("cullingMask"),
    Field<&engine::Camera::backgroundColor>("backgroundColor"),
    Method<&SetBackgroundColor>("SetBackgroundColor"),
    Method<&engine::Camera::WorldToScreenPoint>("WorldToScreenPoint"),
    Method<&engine::Camera::ScreenToWorldPoint>("ScreenToWorldPoint"),
    End(),
};

}  // namespace

void OpenCamera(LuaState& lua) {
    RegisterClass<engine::Camera, engine::Behaviour>(lua, "Engine", "Camera", kMembers);
    // The callback type of a camera's render notices, by name; no engine event takes one yet.
    RegisterDelegate<std::function<void(engine::Camera*)>>(lua, "Engine", "CameraCallback");
}

}  // namespace engine::lua
