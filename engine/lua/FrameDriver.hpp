#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/lua/LuaRef.hpp"

namespace engine::lua {

class LuaState;

// The per-frame driver: a behaviour that raises the scripts' frame events by calling the
// global functions Update(deltaTime, unscaledDeltaTime) every frame step, LateUpdate() every
// late step and FixedUpdate(fixedDeltaTime) every physics step, each only when it exists.
// Functions are looked up anew each time, so scripts may define or replace them at any time.
class FrameDriver : public engine::Behaviour {
public:
    void SetState(LuaState& state);
    void OnFrameStep() override;
    void OnLateStep() override;
    void OnPhysicsStep() override;

private:
    LuaTable globals_;
};

}  // namespace engine::lua
