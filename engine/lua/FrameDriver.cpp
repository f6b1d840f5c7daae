/*
 * Calls the scripts' global frame functions from the engine's step callbacks; before SetState, or
 * once the state has closed, each lookup gives an invalid function and the step does nothing.
 */
#include "engine/lua/FrameDriver.hpp"

#include "engine/core/Time.hpp"
#include "engine/lua/LuaState.hpp"

namespace engine::lua {

void FrameDriver::SetState(LuaState& state) { globals_ = state.Globals(); }

void FrameDriver::OnFrameStep() {
    if (auto update = globals_.GetFunction("Update"); update.IsValid()) {
        update.Call(engine::Time::DeltaTime(), engine::Time::UnscaledDeltaTime());
    }
}

void FrameDriver::OnLateStep() {
    if (auto late = globals_.GetFunction("LateUpdate"); late.IsValid()) late.Call();
}

void FrameDriver::OnPhysicsStep() {
    if (auto fixed = globals_.GetFunction("FixedUpdate"); fixed.IsValid()) fixed.Call(engine::Time::FixedTimeStep());
}

}  // namespace engine::lua
