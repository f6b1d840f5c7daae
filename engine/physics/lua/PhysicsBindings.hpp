#pragma once

namespace engine::lua {

class LuaState;

// Registers bodies, colliders and the ray queries with a state that already holds the engine's
// own types.
void OpenPhysics(LuaState& lua);

void OpenRigidbody(LuaState& lua);
void OpenCollider(LuaState& lua);
void OpenRigidbody2D(LuaState& lua);
void OpenCollider2D(LuaState& lua);
void OpenPhysicsQueries(LuaState& lua);

}  // namespace engine::lua
