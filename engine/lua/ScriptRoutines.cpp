/*
 * Runs Lua functions as coroutines that can wait on engine time. Routine.Start puts the function
 * on a new Lua thread and resumes it at once; if it yields, the driver behaviour starts Drive,
 * which alternates between an engine wait and another resume until Resume returns false. A wait
 * function called from Lua writes its kind and amount into the shared Routine record and yields,
 * and Drive reads them from there. Records are kept in a map keyed by Lua thread, so a routine
 * must be added before its first resume and is forgotten when it ends.
 */
#include "engine/lua/ScriptRoutines.hpp"

#include "engine/core/Behaviour.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/lua/LuaState.hpp"
#include "engine/lua/ProtectedCall.hpp"
#include "engine/lua/Runtime.hpp"

#include <string>

namespace engine::lua {

namespace {

using RoutinePtr = std::shared_ptr<ScriptRoutines::Routine>;

ScriptRoutines* RoutinesOf(lua_State* L) {
    LuaState* state = LuaState::From(L);
    return state ? &state->Routines() : nullptr;
}

// Resumes the coroutine once. True while it waits for more; false once it finished, failed or
// was stopped. Only locals are used after the resume: the script may have closed the state.
bool Resume(const RoutinePtr& routine, int nargs) {
    // The record holds its state core weakly, so a routine that outlives the Lua state fails this
    // lock and ends without touching the coroutine.
    auto core = routine->core.lock();
    if (!core || !core->open || routine->stopped || routine->finished) {
        routine->finished = true;
        return false;
    }
    // Resets the wait before the script runs, so that a plain coroutine.yield means one frame and
    // does not repeat the previous wait. A wait function called during the resume overwrites these
    // values.
    routine->wait = ScriptRoutines::Wait::Frames;
    routine->frames = 1;
    std::string error;
    {
        detail::CallScope scope(core);
        routine->running = true;
        const int status = lua_resume(routine->co, nargs);
        routine->running = false;
        if (status == LUA_YIELD) {
            lua_settop(routine->co, 0);  // values handed to a plain coroutine.yield are ignored
        } else {
            routine->finished = true;
            // A failed coroutine keeps its stack, so the message on top and the call chain can
            // still be read from it here.
            if (status != 0 && !IsQuietExit(routine->co, -1)) error = Traceback(routine->co, routine->co, -1);
        }
    }
    if (!error.empty()) {
        core->lastError = error;
        engine::Log::Error(error);
    }
    // A script that stopped itself during the resume ends here even though it yielded.
    if (routine->finished || routine->stopped) {
        routine->finished = true;
        // The owner is read again after the resume because it may be gone by now; then there is no
        // map left to clean.
        if (LuaState* state = core->owner) state->Routines().Forget(routine->co);
        return false;
    }
    return true;
}

// Ends a routine from inside its own wait, so it only sets the flag and leaves the driver alone.
// It must drop the map entry itself, since Resume returns early for a stopped routine without
// calling Forget.
void EndRoutine(const RoutinePtr& routine) {
    routine->stopped = true;
    auto core = routine->core.lock();
    if (LuaState* state = core ? core->owner : nullptr) state->Routines().Forget(routine->co);
}

// True means that the wait is over, not that the routine goes on: for a stopped routine it lets
// Drive reach Resume, which then returns false.
bool ConditionHolds(const RoutinePtr& routine) {
    if (routine->stopped || routine->finished) return true;
    auto results = routine->condition.CallForResults();
    // The condition is part of its routine: when it fails (logged with its traceback by the
    // call) or its state is gone, the routine ends; the wait is over so that it can unwind.
    if (!results) {
        EndRoutine(routine);
        return true;
    }
    // A condition that returns no value counts as false, like nil.
    if (results->empty()) return false;
    const LuaValue& first = results->front();
    if (first.IsNil()) return false;
    // The type check limits this branch to real booleans, so a condition returning 0 ends the
    // wait.
    if (auto flag = first.Plain().AsBool(); flag && first.Type() == LUA_TBOOLEAN) return *flag;
    return true;  // any other value counts as true, as in Lua
}

// Takes the pointer by value so that the coroutine frame owns the record across suspensions. It
// waits before it resumes, because StartRoutineOnStack has already done the first run.
engine::Routine Drive(RoutinePtr routine) {
    for (;;) {
        switch (routine->wait) {
            case ScriptRoutines::Wait::Frames:
                for (int i = 0; i < routine->frames; ++i) co_await engine::WaitNextFrame();
                break;
            case ScriptRoutines::Wait::Seconds: co_await engine::WaitSeconds(routine->seconds); break;
            case ScriptRoutines::Wait::UnscaledSeconds: co_await engine::WaitSecondsUnscaled(routine->seconds); break;
            case ScriptRoutines::Wait::FixedStep: co_await engine::WaitFixedStep(); break;
            case ScriptRoutines::Wait::EndOfFrame: co_await engine::WaitEndOfFrame(); break;
            case ScriptRoutines::Wait::Condition: {
                // The engine prefix is needed, as WaitUntil alone would name the Lua binding in
                // this namespace.
                engine::WaitUntil wait([routine] { return ConditionHolds(routine); });
                co_await wait;
                break;
            }
        }
        if (!Resume(routine, 0)) co_return;
    }
}

// Starts fn (stack index 1) with the arguments above it as a routine and runs it up to its
// first wait; the routine's thread is left on top of the stack.
void StartRoutineOnStack(lua_State* L, ScriptRoutines& routines) {
    // Counted before lua_newthread pushes the thread. For Routine.Start(fn, 10, 20) the top is 3
    // and nargs is 2; indices 1 to 3 are copied and moved, so the new thread holds fn, 10, 20.
    const int nargs = lua_gettop(L) - 1;
    lua_State* co = lua_newthread(L);
    auto routine = std::make_shared<ScriptRoutines::Routine>();
    routine->core = detail::StateCore::From(L)->shared_from_this();
    routine->thread = LuaRef::FromStack(L, -1);
    routine->co = co;
    for (int i = 1; i <= nargs + 1; ++i) lua_pushvalue(L, i);
    lua_xmove(L, co, nargs + 1);
    // Must come before the first resume, because the wait functions find their routine through the
    // map.
    routines.Add(routine);
    if (!Resume(routine, nargs)) return;
    // Looked up again, since the first run may have closed the state and left the routines
    // reference dangling.
    ScriptRoutines* now = RoutinesOf(L);
    engine::Behaviour* driver = now ? now->Driver() : nullptr;
    if (driver && engine::Player::Exists()) routine->handle = driver->StartRoutine(Drive(routine));
    // Without a driver the failure is logged, not raised: the caller still gets the thread, and
    // IsRunning reports false for it.
    if (routine->handle == engine::kNoRoutine) {
        engine::Log::Error("Routine.Start: no routine driver is running, so the routine cannot go on after its first wait");
        routine->stopped = true;
        if (now) now->Forget(co);
    }
}

// Routine.Start(fn, ...): runs fn as a routine up to its first wait; returns the routine.
int StartRoutine(lua_State* L) {
    if (lua_type(L, 1) != LUA_TFUNCTION) {
        lua_pushstring(L, "invalid arguments to method: Routine.Start");
        return lua_error(L);
    }
    ScriptRoutines* routines = RoutinesOf(L);
    if (!routines) {
        lua_pushstring(L, "Routine.Start: the Lua state is closing");
        return lua_error(L);
    }
    // An error in the new routine is logged by Resume and does not reach the caller.
    StartRoutineOnStack(L, *routines);
    // os.exit in the new routine ends the script that started it too.
    if (ExitRequested(L)) return RaiseQuietExit(L);
    return 1;  // the thread, under the arguments
}

// Matches the exact thread, so a call from the main script, or from a coroutine the routine
// created itself, raises the error. luaL_error does not return, so callers get a non-null pointer.
RoutinePtr Current(lua_State* L, const char* function) {
    ScriptRoutines* routines = RoutinesOf(L);
    RoutinePtr routine = routines ? routines->Find(L) : nullptr;
    if (!routine) luaL_error(L, "%s can only be called inside a routine started with Routine.Start", function);
    return routine;
}

int WaitFrames(lua_State* L) {
    // The count is truncated and then raised to at least 1: 2.9 waits two frames, while 0.5 and -3
    // wait one.
    const int frames = lua_isnoneornil(L, 1) ? 1 : static_cast<int>(luaL_checknumber(L, 1));
    RoutinePtr routine = Current(L, "Routine.WaitFrames");
    routine->wait = ScriptRoutines::Wait::Frames;
    routine->frames = frames < 1 ? 1 : frames;
    return lua_yield(L, 0);
}

// Both second waits: the time of argument 1, on the scaled or the unscaled clock.
int WaitSecondsOn(lua_State* L, const char* name, ScriptRoutines::Wait clock) {
    // Checked before the routine pointer is taken, because a bad argument leaves the function
    // through a Lua error.
    const double seconds = luaL_checknumber(L, 1);
    RoutinePtr routine = Current(L, name);
    routine->wait = clock;
    routine->seconds = seconds;
    return lua_yield(L, 0);
}

int WaitSeconds(lua_State* L) { return WaitSecondsOn(L, "Routine.WaitSeconds", ScriptRoutines::Wait::Seconds); }

int WaitSecondsUnscaled(lua_State* L) {
    return WaitSecondsOn(L, "Routine.WaitSecondsUnscaled", ScriptRoutines::Wait::UnscaledSeconds);
}

int WaitFixedStep(lua_State* L) {
    RoutinePtr routine = Current(L, "Routine.WaitFixedStep");
    routine->wait = ScriptRoutines::Wait::FixedStep;
    return lua_yield(L, 0);
}

int WaitEndOfFrame(lua_State* L) {
    RoutinePtr routine = Current(L, "Routine.WaitEndOfFrame");
    routine->wait = ScriptRoutines::Wait::EndOfFrame;
    return lua_yield(L, 0);
}

int WaitUntil(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    RoutinePtr routine = Current(L, "Routine.WaitUntil");
    routine->wait = ScriptRoutines::Wait::Condition;
    // Kept in the record because ConditionHolds calls it while this thread is suspended.
    routine->condition = LuaFunction::FromStack(L, 1);
    return lua_yield(L, 0);
}

// Anything but a thread, or a thread whose routine has already ended, is ignored without an error.
int StopRoutine(lua_State* L) {
    lua_State* co = lua_tothread(L, 1);
    ScriptRoutines* routines = RoutinesOf(L);
    if (co && routines) {
        if (RoutinePtr routine = routines->Find(co)) routines->Stop(routine);
    }
    return 0;
}

// True for a routine that is waiting as well as for one that is executing; false as soon as it has
// been stopped, even if it has not yielded yet.
int IsRunning(lua_State* L) {
    lua_State* co = lua_tothread(L, 1);
    ScriptRoutines* routines = RoutinesOf(L);
    RoutinePtr routine = co && routines ? routines->Find(co) : nullptr;
    lua_pushboolean(L, routine && !routine->stopped && !routine->finished ? 1 : 0);
    return 1;
}

}  // namespace

ScriptRoutines::~ScriptRoutines() { StopAll(); }

void ScriptRoutines::SetDriver(engine::Behaviour* driver) { driver_ = engine::Handle<engine::Behaviour>(driver); }

engine::Behaviour* ScriptRoutines::Driver() const { return driver_.Get(); }

std::size_t ScriptRoutines::Count() const { return routines_.size(); }

std::shared_ptr<ScriptRoutines::Routine> ScriptRoutines::Find(lua_State* co) const {
    auto it = routines_.find(co);
    return it == routines_.end() ? nullptr : it->second;
}

// The key is read before the assignment empties the pointer, as std::move itself is only a cast.
void ScriptRoutines::Add(std::shared_ptr<Routine> routine) { routines_[routine->co] = std::move(routine); }

void ScriptRoutines::Forget(lua_State* co) { routines_.erase(co); }

void ScriptRoutines::Stop(const std::shared_ptr<Routine>& routine) {
    routine->stopped = true;
    // A running routine stops itself: its resume sees the flag as soon as it yields.
    if (!routine->running && routine->handle != engine::kNoRoutine && engine::Player::Exists()) {
        if (engine::Behaviour* driver = driver_.Get()) driver->StopRoutine(routine->handle);
        routine->handle = engine::kNoRoutine;
    }
    // A running routine stays in the map until Resume forgets it, so a wait function it calls
    // after stopping itself still finds its record and can yield.
    if (!routine->running) Forget(routine->co);
}

void ScriptRoutines::StopAll() {
    // The map is moved out first, so a Forget during the loop cannot erase from the map being
    // iterated.
    auto routines = std::move(routines_);
    routines_.clear();
    for (auto& [co, routine] : routines) {
        // Set for running routines too, whose Resume then ends them at the next yield.
        routine->stopped = true;
        if (!routine->running && routine->handle != engine::kNoRoutine && engine::Player::Exists()) {
            if (engine::Behaviour* driver = driver_.Get()) driver->StopRoutine(routine->handle);
        }
        routine->handle = engine::kNoRoutine;
    }
}

void ScriptRoutines::Install(lua_State* L) {
    static const luaL_Reg kFunctions[] = {
        {"Start", &StartRoutine},
        {"Stop", &StopRoutine},
        {"IsRunning", &IsRunning},
        {"WaitFrames", &WaitFrames},
        {"WaitSeconds", &WaitSeconds},
        {"WaitSecondsUnscaled", &WaitSecondsUnscaled},
        {"WaitFixedStep", &WaitFixedStep},
        {"WaitEndOfFrame", &WaitEndOfFrame},
        {"WaitUntil", &WaitUntil},
        {nullptr, nullptr},
    };
    lua_newtable(L);
    // With a null name, luaL_register fills the table on top of the stack; lua_setfield then pops
    // it, leaving the stack as it was.
    luaL_register(L, nullptr, kFunctions);
    lua_setfield(L, LUA_GLOBALSINDEX, "Routine");
}

}  // namespace engine::lua
