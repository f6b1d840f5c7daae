// The cost of crossing the Lua binding. A method bound through the binder, taking (int, float,
// string), against the same method on the same kind of object reached through a hand-written
// lua_CFunction; and LuaComponent.CallLuaFun on thousands of script-bound objects per frame.
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/lua/Binder.hpp"
#include "engine/lua/LuaState.hpp"
#include "scripthost/LuaComponent.hpp"
#include "scripthost/LuaManager.hpp"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Times Lua calls into C++ in two settings. One Lua loop is run against a Tally reached through
// the binder and against one reached through raw lua_CFunctions, first in separate benchmarks and
// then interleaved in a single state to get a ratio. The last benchmark steps a Player whose
// Caller invokes a Lua function on many components. OpenTallies must register both tally forms
// before a loop script runs, and each DoString also pays for compiling the chunk and creating its
// object. kCalls sets both the loop length and the divisor of the per-call figures, so the two
// stay in step.
constexpr int kCalls = 10'000'000;

// The work both paths do: a little arithmetic on the three arguments.
class Tally {
public:
    // The weight is doubled before truncation, so the loop's 0.5 counts as 1; its first pass adds
    // 1 + 1 + 5 = 7.
    void Add(int count, float weight, std::string_view label) {
        total_ += count + static_cast<long>(weight * 2.0f) + static_cast<long>(label.size());
    }
    long Total() const { return total_; }

private:
    long total_ = 0;
};

constexpr engine::lua::Member kTallyMembers[] = {
    engine::lua::New<engine::lua::MakeShared<Tally>>(),
    engine::lua::Method<&Tally::Add>("Add"),
    engine::lua::Method<&Tally::Total>("Total"),
    engine::lua::End(),
};

// The hand-written form: a full userdata holding the object and a metatable with Add.
constexpr const char* kHandTally = "bench.HandTally";

int HandAdd(lua_State* L) {
    // Raises a Lua error unless argument 1 is a userdata carrying this metatable, so the cast
    // below the check sees the block made by HandNew.
    auto* tally = static_cast<Tally*>(luaL_checkudata(L, 1, kHandTally));
    const int count = luaL_checkint(L, 2);
    const auto weight = static_cast<float>(luaL_checknumber(L, 3));
    std::size_t size = 0;
    // The pointer belongs to Lua and stays valid while the string sits at stack index 4, which
    // covers the whole call, so Add can take a view without a copy.
    const char* label = luaL_checklstring(L, 4, &size);
    tally->Add(count, weight, std::string_view(label, size));
    return 0;
}

int HandNew(lua_State* L) {
    // The Tally is built inside Lua's own block. The metatable has no __gc, so the collector frees
    // the memory without running a destructor; that suits Tally only as long as it owns nothing.
    new (lua_newuserdata(L, sizeof(Tally))) Tally();
    luaL_getmetatable(L, kHandTally);
    lua_setmetatable(L, -2);
    return 1;
}

void InstallHandTally(lua_State* L) {
    luaL_newmetatable(L, kHandTally);
    lua_newtable(L);
    lua_pushcfunction(L, &HandAdd);
    lua_setfield(L, -2, "Add");
    // The method table is on top and the metatable at -2, so this pops the methods into __index
    // and makes t:Add resolve by a plain table lookup.
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    lua_pushcfunction(L, &HandNew);
    lua_setglobal(L, "NewHandTally");
}

// The same loop for both: kCalls calls of t:Add(i, 0.5, 'label').
constexpr const char* kLoop = "for i = 1, %d do t:Add(i, 0.5, 'label') end";

// A state with both kinds of tally.
void OpenTallies(engine::lua::LuaState& lua) {
    engine::Log::SetEcho(false);
    engine::lua::RegisterClass<Tally>(lua, "Bench", "Tally", kTallyMembers);
    InstallHandTally(lua.L());
    lua.Start();
}

// The loop on the object that `makeObject` (Lua) makes.
std::string LoopScript(const char* makeObject) {
    char code[256];
    std::snprintf(code, sizeof code, kLoop, kCalls);
    // The object goes into a Lua local, so the loop reaches it without a global lookup on every
    // pass.
    return std::string("local t = ") + makeObject + "\n" + code;
}

void RunLoop(benchmark::State& state, const char* makeObject) {
    engine::lua::LuaState lua;
    OpenTallies(lua);
    const std::string script = LoopScript(makeObject);
    for (auto _ : state) {
        if (!lua.DoString(script, "=bench")) state.SkipWithError(lua.LastError().c_str());
    }
    // The rate counts kCalls for each iteration and the invert flag turns it into seconds per
    // call: three iterations in 1.5 s give 20 million calls a second, shown as 50 ns.
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(kCalls),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

void BM_BoundMethodCall(benchmark::State& state) { RunLoop(state, "Bench.Tally.New()"); }
void BM_HandWrittenCFunctionCall(benchmark::State& state) { RunLoop(state, "NewHandTally()"); }

// Both loops in turn, round after round, so that a slow spell of a shared machine hits both
// alike; the ratio is the median of the rounds' ratios.
void BM_BoundOverHandWrittenRatio(benchmark::State& state) {
    engine::lua::LuaState lua;
    OpenTallies(lua);
    const std::string bound = LoopScript("Bench.Tally.New()");
    const std::string hand = LoopScript("NewHandTally()");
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
        ratios.push_back(boundTimes.back() / handTimes.back());
    }
    // Takes its vector by value, so sorting leaves the caller's round order alone. Needs at least
    // one value; seven values give index 3, the middle one, and an even count gives the upper of
    // the two middle ones.
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    state.counters["bound_ns_per_call"] = median(boundTimes) * 1e9 / kCalls;
    state.counters["hand_ns_per_call"] = median(handTimes) * 1e9 / kCalls;
    state.counters["ratio"] = median(ratios);
}

// 5,000 script-bound objects, each receiving CallLuaFun("Tick") once per frame.
class Caller : public engine::Behaviour {
public:
    // Borrowed pointers, filled before the first step; the components have to outlive the frames
    // that call them.
    std::vector<hub::LuaComponent*> targets;
    void OnFrameStep() override {
        for (hub::LuaComponent* target : targets) target->CallLuaFun("Tick");
    }
};

void BM_CallLuaFunPerFrame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const auto count = static_cast<int>(state.range(0));
    // The process id in the name keeps simultaneous runs from sharing, and deleting, one folder.
    const auto root = std::filesystem::temp_directory_path() / ("lua_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "data" / "lua" / "Bench");
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before any component can ask for it.
    std::ofstream(root / "data" / "lua" / "Bench" / "Mover.lua") << R"lua(
local Mover = {}
Mover.__index = Mover
function Mover.New() return setmetatable({x = 0}, Mover) end
function Mover:Tick() self.x = self.x + 1 end
return Mover
)lua";
    engine::Application::SetFolders({.content = (root / "content").string(),
                                     .persistentData = (root / "data").string(),
                                     .temporaryCache = (root / "cache").string(),
                                     .applicationData = (root / "app").string(),
                                     .androidPackage = {}});
    engine::Application::SetPlatform(engine::Platform::Android);
    {
        engine::Player player;
        hub::LuaManager::Instance();
        auto& caller = engine::SceneObject::Create("caller").AddComponent<Caller>();
        for (int i = 0; i < count; ++i) {
            auto& object = engine::SceneObject::Create("mover");
            // The object is inactive while the component is added and configured, so luaPath is
            // already set when it becomes active.
            object.SetActive(false);
            auto& component = object.AddComponent<hub::LuaComponent>();
            component.luaPath = "Bench/Mover";
            object.SetActive(true);
            caller.targets.push_back(&component);
        }
        // One step outside the timed loop keeps first-frame work out of the figures.
        player.Step(0.016);
        for (auto _ : state) player.Step(0.016);
        // Divides the whole frame by the object count, so the cost of the step itself is spread
        // over the objects: a 1 ms frame with 5,000 objects shows as 200 ns.
        state.counters["per_object_frame"] = benchmark::Counter(
            static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
    std::filesystem::remove_all(root);
}

}  // namespace

BENCHMARK(BM_BoundMethodCall)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandWrittenCFunctionCall)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundOverHandWrittenRatio)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CallLuaFunPerFrame)->Arg(5000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
