// The conversions of the script surface against hand-written lua_CFunctions doing the same work
// in the same run: a bound method taking a 5-key string map (as SendEvent does), and a bound
// engine property read and written from Lua (AudioSource.volume, a field of a component).
#include "bench/support/Median.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/lua/AudioBindings.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/lua/Binder.hpp"
#include "engine/lua/LuaState.hpp"
#include "engine/lua/core/EngineBindings.hpp"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Measures two conversions between Lua and C++, a table turned into a string map and a component
// property, each against raw Lua C API code. MapLoop and PropertyLoop generate the script text,
// which differs between the two paths only in the expression that yields the object. PairedRatio
// then runs both scripts in the same LuaState, round by round, and reports medians.
// InstallHandWritten has to run on that state before the hand-written scripts do. In the property
// case both paths end at the same AudioSource, one through a global and the other through its
// instance id.
constexpr int kMapCalls = 1'000'000;
constexpr int kPropertyCalls = 5'000'000;

using TextMap = std::map<std::string, std::string>;

// The receiving end of both paths: what an analytics facade does with an event.
class EventSink {
public:
    // Adds the name length and the entry count, so one call from the loop adds 5 for 'level' plus
    // 5 entries, 10 in all.
    void SendEvent(std::string_view name, const TextMap& data) {
        total_ += static_cast<long>(name.size() + data.size());
    }
    long Total() const { return total_; }

private:
    long total_ = 0;
};

constexpr engine::lua::Member kSinkMembers[] = {
    engine::lua::New<engine::lua::MakeShared<EventSink>>(),
    engine::lua::Method<&EventSink::SendEvent>("SendEvent"),
    engine::lua::End(),
};

constexpr const char* kHandSink = "bench.HandSink";

// The same table-to-map conversion, written by hand.
int HandSendEvent(lua_State* L) {
    auto* sink = static_cast<EventSink*>(luaL_checkudata(L, 1, kHandSink));
    std::size_t n = 0;
    const char* name = luaL_checklstring(L, 2, &n);
    luaL_checktype(L, 3, LUA_TTABLE);
    TextMap data;
    // A nil key starts the traversal; lua_next pops the previous key and pushes the next key and
    // its value.
    lua_pushnil(L);
    while (lua_next(L, 3) != 0) {
        // Converts a copy of the key, because lua_tolstring changes a number into a string in its
        // stack slot and lua_next would then be handed a key the table does not have.
        lua_pushvalue(L, -2);
        std::size_t kn = 0;
        const char* key = lua_tolstring(L, -1, &kn);
        std::size_t vn = 0;
        // With the key copy on top, the value is at -2. A number is converted here too, so lives =
        // 3 arrives as \"3\"; only the stack slot changes, not the table.
        const char* value = lua_tolstring(L, -2, &vn);
        if (!key || !value) return luaL_error(L, "bad map");
        data.insert_or_assign(std::string(key, kn), std::string(value, vn));
        // Drops the key copy and the value and leaves the original key on top, where the next
        // lua_next expects it.
        lua_pop(L, 2);
    }
    sink->SendEvent(std::string_view(name, n), data);
    return 0;
}

int HandNewSink(lua_State* L) {
    // The sink lives in memory owned by Lua, and no __gc is set, so its destructor is not run on
    // collection.
    new (lua_newuserdata(L, sizeof(EventSink))) EventSink();
    luaL_getmetatable(L, kHandSink);
    lua_setmetatable(L, -2);
    return 1;
}

// A handle to a sound source by instance id, resolved on each access as the binder does, with
// its one property behind __index and __newindex.
constexpr const char* kHandSource = "bench.HandSource";

// Callers get a usable pointer or no return at all, since luaL_error leaves the function. The
// result should be used within the current access and not kept.
engine::AudioSource* HandResolve(lua_State* L) {
    const auto id = *static_cast<engine::InstanceId*>(luaL_checkudata(L, 1, kHandSource));
    // A missing object and an object of another type both end as null here, so one check covers
    // the two.
    auto* source = dynamic_cast<engine::AudioSource*>(engine::ObjectRegistry::Find(id));
    if (!source) luaL_error(L, "destroyed");
    return source;
}

int HandIndex(lua_State* L) {
    engine::AudioSource* source = HandResolve(L);
    // Reading an unknown key returns no results, which Lua sees as nil, whereas writing one in
    // HandNewIndex raises an error.
    if (std::string_view(luaL_checkstring(L, 2)) != "volume") return 0;
    lua_pushnumber(L, source->volume);
    return 1;
}

int HandNewIndex(lua_State* L) {
    engine::AudioSource* source = HandResolve(L);
    if (std::string_view(luaL_checkstring(L, 2)) != "volume") return luaL_error(L, "no such field");
    source->volume = static_cast<float>(luaL_checknumber(L, 3));
    return 0;
}

// The userdata stores the id rather than a pointer, so a source destroyed later is noticed at the
// next access instead of being dereferenced.
int HandSourceOf(lua_State* L) {
    const auto id = static_cast<engine::InstanceId>(lua_tonumber(L, 1));
    *static_cast<engine::InstanceId*>(lua_newuserdata(L, sizeof(engine::InstanceId))) = id;
    luaL_getmetatable(L, kHandSource);
    lua_setmetatable(L, -2);
    return 1;
}

void InstallHandWritten(lua_State* L) {
    luaL_newmetatable(L, kHandSink);
    lua_newtable(L);
    lua_pushcfunction(L, &HandSendEvent);
    lua_setfield(L, -2, "SendEvent");
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    lua_pushcfunction(L, &HandNewSink);
    lua_setglobal(L, "NewHandSink");
    luaL_newmetatable(L, kHandSource);
    // __index is a function here, not a table as for the sink, so every read and write of the
    // property enters C and compares the key.
    lua_pushcfunction(L, &HandIndex);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, &HandNewIndex);
    lua_setfield(L, -2, "__newindex");
    lua_pop(L, 1);
    lua_pushcfunction(L, &HandSourceOf);
    lua_setglobal(L, "HandSource");
}

std::string MapLoop(const char* makeSink) {
    char code[512];
    // The table constructor sits inside the loop, so both paths also pay for building a new
    // five-entry table on each call. The numeric lives entry makes each conversion handle a number
    // as well as strings.
    std::snprintf(code, sizeof code,
                  "local s = %s\nfor i = 1, %d do s:SendEvent('level', {stage = 'two', mode = 'hard', lives = 3, "
                  "hero = 'cat', world = 'sea'}) end",
                  makeSink, kMapCalls);
    return code;
}

std::string PropertyLoop(const char* object) {
    char code[512];
    // The doubled percent sign becomes Lua's modulo, so volume alternates between 1 and 0 and n
    // ends at half the passes, 2,500,000 of 5,000,000. Each pass is one write and one read, so a
    // per-call figure for this loop covers both.
    std::snprintf(code, sizeof code,
                  "local s = %s\nlocal n = 0\nfor i = 1, %d do s.volume = i %% 2; if s.volume > 0.5 then n = n + 1 "
                  "end end\nreturn n",
                  object, kPropertyCalls);
    return code;
}

// Both loops in turn, round after round, so that a slow spell of a shared machine hits both.
void PairedRatio(benchmark::State& state, engine::lua::LuaState& lua, const std::string& bound, const std::string& hand,
                 int calls) {
    // Times one whole script, including its compilation and the creation of its object. A failed
    // script marks the benchmark as skipped, though the elapsed time is still returned.
    auto seconds = [&](const std::string& script) {
        const auto start = std::chrono::steady_clock::now();
        if (!lua.DoString(script, "=bench")) state.SkipWithError(lua.LastError().c_str());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<double> ratios;
    std::vector<double> boundTimes;
    std::vector<double> handTimes;
    for (auto _ : state) {
        boundTimes.push_back(seconds(bound));
        handTimes.push_back(seconds(hand));
        // Dividing within a round compares two runs made close together; the reported ratio is the
        // median of these, not the quotient of the two median times.
        ratios.push_back(boundTimes.back() / handTimes.back());
    }
    state.counters["bound_ns_per_call"] = hub::bench::Median(boundTimes) * 1e9 / calls;
    state.counters["hand_ns_per_call"] = hub::bench::Median(handTimes) * 1e9 / calls;
    state.counters["ratio"] = hub::bench::Median(ratios);
}

void BM_MapArgumentBoundOverHandWritten(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::lua::LuaState lua;
    engine::lua::RegisterClass<EventSink>(lua, "Bench", "EventSink", kSinkMembers);
    InstallHandWritten(lua.L());
    lua.Start();
    PairedRatio(state, lua, MapLoop("Bench.EventSink.New()"), MapLoop("NewHandSink()"), kMapCalls);
}

void BM_PropertyBoundOverHandWritten(benchmark::State& state) {
    engine::Log::SetEcho(false);
    // Declared before the Lua state, so the player is destroyed after it.
    engine::Player player;
    engine::lua::LuaState lua;
    engine::lua::OpenEngineBindings(lua);
    engine::lua::OpenAudio(lua);
    InstallHandWritten(lua.L());
    lua.Start();
    auto& target = engine::SceneObject::Create("speaker").AddComponent<engine::AudioSource>();
    lua.Globals().Set("target", &target);
    const std::string id = std::to_string(target.GetInstanceId());
    // The id is written into the script as a decimal literal, so the handle is created once per
    // run, ahead of the loop.
    const std::string hand = "HandSource(" + id + ")";
    PairedRatio(state, lua, PropertyLoop("target"), PropertyLoop(hand.c_str()), kPropertyCalls);
}

}  // namespace

BENCHMARK(BM_MapArgumentBoundOverHandWritten)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PropertyBoundOverHandWritten)->Iterations(7)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
