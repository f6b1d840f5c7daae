#pragma once

#include <lua.hpp>

#include <memory>
#include <string>

namespace engine::lua {

class LuaState;

namespace detail {

// The part of a Lua state that outlives the LuaState object: references, delegates and running
// calls hold it to learn whether the state is still open. It is the state's allocator data, so
// any thread of the state finds it without a table lookup.
struct StateCore : std::enable_shared_from_this<StateCore> {
    lua_State* L = nullptr;      // main thread; null once closed
    bool open = false;           // accepts new calls; false from the close request on
    bool closeRequested = false;
    int depth = 0;               // Lua calls and resumes in progress
    LuaState* owner = nullptr;   // null once the LuaState object is gone
    lua_Alloc baseAlloc = nullptr;
    void* baseAllocData = nullptr;
    std::string lastError;       // text of the last error reported for this state
    bool textChunksOnly = false; // the sandbox refuses precompiled chunks
    bool exitRequested = false;  // os.exit is unwinding the running script (until the outermost call ends)

    // A new state with the standard libraries; null when Lua cannot allocate one.
    static std::shared_ptr<StateCore> Create();
    static StateCore* From(lua_State* L);

    // Closes now, or when the outermost call in progress returns.
    void RequestClose();

private:
    friend class CallScope;
    void CloseNow();
};

// Marks a Lua call in progress; a close requested meanwhile happens when the last scope ends.
class CallScope {
public:
    explicit CallScope(std::shared_ptr<StateCore> core) : core_(std::move(core)) { ++core_->depth; }
    ~CallScope() {
        if (--core_->depth > 0) return;
        core_->exitRequested = false;
        if (core_->closeRequested) core_->CloseNow();
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    std::shared_ptr<StateCore> core_;
};

}  // namespace detail
}  // namespace engine::lua
