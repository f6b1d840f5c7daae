#include "engine/lua/StateCore.hpp"

#include <utility>

namespace engine::lua::detail {

namespace {

void* Allocate(void* data, void* block, std::size_t oldSize, std::size_t newSize) {
    auto* core = static_cast<StateCore*>(data);
    return core->baseAlloc(core->baseAllocData, block, oldSize, newSize);
}

}  // namespace

std::shared_ptr<StateCore> StateCore::Create() {
    auto core = std::make_shared<StateCore>();
    lua_State* L = luaL_newstate();
    if (!L) return nullptr;
    // Keep LuaJIT's own allocator and put the core in as its data (see From).
    core->baseAlloc = lua_getallocf(L, &core->baseAllocData);
    lua_setallocf(L, &Allocate, core.get());
    core->L = L;
    core->open = true;
    luaL_openlibs(L);
    return core;
}

StateCore* StateCore::From(lua_State* L) {
    void* data = nullptr;
    lua_getallocf(L, &data);
    return static_cast<StateCore*>(data);
}

void StateCore::RequestClose() {
    open = false;
    closeRequested = true;
    if (depth == 0) CloseNow();
}

void StateCore::CloseNow() {
    open = false;
    closeRequested = false;
    // L goes null first: finalisers run by lua_close release C++ objects whose references then
    // see a closed state and leave the registry alone.
    lua_State* L = std::exchange(this->L, nullptr);
    if (L) lua_close(L);
}

}  // namespace engine::lua::detail
