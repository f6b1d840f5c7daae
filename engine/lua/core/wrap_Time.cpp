/*
 * Exposes the engine clock to Lua as plain functions, not properties, so scripts write
 * Time.DeltaTime() with parentheses. SetTimeScale is the one function here that changes anything.
 */
#include "engine/core/Time.hpp"
#include "engine/lua/Binder.hpp"
#include "engine/lua/core/EngineBindings.hpp"

namespace engine::lua {

namespace {

// Time is static only; the registration needs a type to hang the table on.
struct TimeTag {};

// Lua numbers are doubles, so the count is converted explicitly; it stays exact up to 2^53, or
// 9007199254740992 frames.
double FrameCount() { return static_cast<double>(engine::Time::FrameCount()); }

constexpr Member kMembers[] = {
    Function<&engine::Time::DeltaTime>("DeltaTime"),
    Function<&engine::Time::UnscaledDeltaTime>("UnscaledDeltaTime"),
    Function<&engine::Time::TimeScale>("TimeScale"),
    Function<&engine::Time::SetTimeScale>("SetTimeScale"),
    Function<&engine::Time::FixedTimeStep>("FixedTimeStep"),
    Function<&FrameCount>("FrameCount"),
    Function<&engine::Time::TimeSinceStart>("TimeSinceStart"),
    Function<&engine::Time::UnscaledTimeSinceStart>("UnscaledTimeSinceStart"),
    End(),
};

}  // namespace

void OpenTime(LuaState& lua) { RegisterClass<TimeTag>(lua, "Engine", "Time", kMembers); }

}  // namespace engine::lua
