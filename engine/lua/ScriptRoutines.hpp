#pragma once

#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/lua/LuaRef.hpp"

#include <lua.hpp>

#include <memory>
#include <unordered_map>

namespace engine {
class Behaviour;
}

namespace engine::lua {

// Script routines: Lua coroutines started with Routine.Start(fn, ...) that wait for frames,
// seconds, fixed steps, the end of the frame or a condition. Each one rides on an engine
// routine of the driver behaviour, which resumes it once its wait is over; a routine's error
// is logged with its traceback and ends that routine only.
class ScriptRoutines {
public:
    enum class Wait { Frames, Seconds, UnscaledSeconds, FixedStep, EndOfFrame, Condition };

    struct Routine {
        std::weak_ptr<detail::StateCore> core;
        LuaRef thread;  // keeps the coroutine alive
        lua_State* co = nullptr;
        Wait wait = Wait::Frames;
        int frames = 1;
        double seconds = 0.0;
        LuaFunction condition;
        bool running = false;
        bool stopped = false;
        bool finished = false;
        engine::RoutineHandle handle = engine::kNoRoutine;
    };

    ScriptRoutines() = default;
    ~ScriptRoutines();
    ScriptRoutines(const ScriptRoutines&) = delete;
    ScriptRoutines& operator=(const ScriptRoutines&) = delete;

    void SetDriver(engine::Behaviour* driver);
    engine::Behaviour* Driver() const;

    // Routines that have not finished or been stopped.
    std::size_t Count() const;
    void StopAll();

    // Installs the global table `Routine` into a state.
    static void Install(lua_State* L);

    // Internal, for the Lua functions.
    std::shared_ptr<Routine> Find(lua_State* co) const;
    void Add(std::shared_ptr<Routine> routine);
    void Forget(lua_State* co);
    void Stop(const std::shared_ptr<Routine>& routine);

private:
    engine::Handle<engine::Behaviour> driver_;
    std::unordered_map<lua_State*, std::shared_ptr<Routine>> routines_;
};

}  // namespace engine::lua
