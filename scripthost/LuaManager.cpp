/*
 * Starts, serves and shuts down the Lua runtime. StartLua builds the loader and the state on top
 * of it, opens the bindings, adds the script packs, runs the entry script, and only then attaches
 * the frame driver and the scene listener. Close undoes this and can be reached from a script,
 * from OnDestroyed and from the destructor, so each of its steps accepts that the work is already
 * done. The other methods pass calls to the state and do nothing once it is gone.
 */
#include "scripthost/LuaManager.hpp"

#include "engine/anim/AnimBindings.hpp"
#include "engine/render/lua/RenderBindings.hpp"
#include "engine/ui/lua/UiBindings.hpp"
#include "engine/ui/text/lua/UiTextBindings.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/input/InputBindings.hpp"
#include "engine/ui/events/UiEventBindings.hpp"
#include "engine/ui/widgets/UiWidgetBindings.hpp"
#include "engine/lua/core/EngineBindings.hpp"
#include "scripthost/ProfilerModule.hpp"
#include "scripthost/ProgramBindings.hpp"
#include "scripthost/ScriptHostTypes.hpp"
#include "shell/AppConst.hpp"
#include "shell/LuaConst.hpp"
#include "shell/ScriptCalls.hpp"
#include "shell/Util.hpp"

namespace hub {

namespace {

// The script packs every runtime knows from the start, in this order.
constexpr const char* kStartPacks[] = {
    "lua/lua.kbnd",        "lua/lua_math.kbnd",     "lua/lua_system.kbnd", "lua/lua_system_reflection.kbnd",
    "lua/lua_stagekit.kbnd", "lua/lua_misc.kbnd", "lua/lua_cjson.kbnd",  "lua/lua_comm.kbnd",
};

constexpr const char* kProfilerModule = "StageKit.Profiler";

// The utilities' script calls go to whichever manager runs; they ask on every call, so a
// closed or destroyed manager simply answers nothing.
void RegisterUtilCalls() {
    ScriptCalls::Set(
        [] {
            if (LuaManager::RuntimeExists()) LuaManager::Instance()->LuaGC();
        },
        [](std::string_view funcName, std::span<const engine::Value> args) -> ScriptCalls::Results {
            if (!LuaManager::RuntimeExists()) return std::nullopt;
            return LuaManager::Instance()->CallFunction(funcName, args);
        });
}

}  // namespace

LuaManager::~LuaManager() { Close(); }

bool LuaManager::RuntimeExists() {
    // Checked before Instance() is used, so the question can be asked without a manager. A manager
    // whose state is null (after Close) or failed to open also counts as no runtime.
    if (!IsInited()) return false;
    const engine::lua::LuaState* lua = Instance()->Lua();
    return lua && lua->IsOpen();
}

void LuaManager::OnManagerCreate() { StartLua(); }

void LuaManager::OnDestroyed() { Close(); }

void LuaManager::StartLua() {
    RegisterScriptHostTypes();
    RegisterUtilCalls();
    _loader = std::make_unique<LuaLoader>();
    // The state receives a plain pointer to the loader, so the loader has to exist first and
    // outlive it; Close releases them in the opposite order.
    _lua = std::make_unique<engine::lua::LuaState>(_loader.get());
    if (!_lua->IsOpen()) return;

    _lua->OpenCJson();
    engine::lua::OpenEngineBindings(*_lua);
    engine::lua::OpenAnimator(*_lua);
    engine::lua::OpenInput(*_lua);
    engine::lua::OpenRender(*_lua);
    engine::lua::OpenUi(*_lua);
    engine::lua::OpenUiEvents(*_lua);
    engine::lua::OpenUiWidgets(*_lua);
    engine::lua::OpenUiText(*_lua);
    OpenProgramBindings(*_lua);
    _lua->AddBuiltinModule(kProfilerModule, ProfilerModuleSource());
    _lua->SetRoutineDriver(this);

    if (AppConst::LuaBundleMode || engine::Application::IsMobilePlatform()) {
        _loader->AddSearchPath(Util::DataPath() + "lua");
    } else {
        _loader->AddSearchPath(LuaConst::luaDir());
        _loader->AddSearchPath(LuaConst::bindingLuaDir());
    }
    // Registered before the state starts and the entry script runs, so that script can load from
    // them. AddBundle passes over a pack whose file is absent, and the rest still load.
    for (const char* pack : kStartPacks) _loader->AddBundle(pack);

    _lua->Start();
    if (runEntryScript) {
        _lua->DoFile("Comm/Main.lua");
        // The entry script may have closed the runtime itself.
        if (!_lua || !_lua->IsOpen()) return;
        if (auto main = _lua->GetFunction("Main", false); main.IsValid()) main.Call();
        // Main can call Close as well, which leaves _lua null; going on would dereference it for
        // the driver and subscribe a manager that is already shut down.
        if (!_lua || !_lua->IsOpen()) return;
    }

    auto& driver = GetSceneObject().AddComponent<engine::lua::FrameDriver>();
    driver.SetState(*_lua);
    _loop = engine::Handle<engine::lua::FrameDriver>(&driver);

    // The listener holds a handle rather than this, so a scene event that arrives after the
    // manager is destroyed finds null and is ignored.
    const engine::Handle<LuaManager> self(this);
    sceneLoaded_ = engine::Player::Current().Scenes().sceneLoaded.Subscribe(
        [self](engine::Scene& scene, engine::LoadSceneMode mode) {
            if (LuaManager* manager = self.Get()) manager->OnSceneLoaded(scene, mode);
        });
    subscribed_ = true;
}

void LuaManager::OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode) {
    if (mode != engine::LoadSceneMode::Single || !_lua || !_lua->IsOpen()) return;
    // Looked up on every load, so scripts may define or replace the function at any time; without
    // one the event is dropped.
    if (auto function = _lua->GetFunction("OnLevelWasLoaded", false); function.IsValid()) function.Call(scene.Name());
}

void LuaManager::Unsubscribe() {
    if (!subscribed_) return;
    // Cleared first, which makes a repeated Close skip the removal. The player is asked for
    // separately because it may be gone before the manager at shutdown.
    subscribed_ = false;
    if (engine::Player::Exists()) engine::Player::Current().Scenes().sceneLoaded.Unsubscribe(sceneLoaded_);
}

void LuaManager::Close() {
    Unsubscribe();
    if (engine::lua::FrameDriver* driver = _loop.Get(); driver && engine::Player::Exists()) engine::Destroy(*driver);
    _loop.Reset();
    // This refers to a table inside the state, so it is let go while the state still exists.
    profiler.Reset();
    // The state first (a call in progress finishes before it really closes), then the loader
    // and with it every script pack.
    if (_lua) _lua->Dispose();
    _lua.reset();
    _loader.reset();
}

void LuaManager::DoFile(std::string_view filename) {
    if (_lua) _lua->DoFile(filename);
}

engine::lua::LuaTable LuaManager::RequireFile(std::string_view filename) {
    if (!_lua) return {};
    engine::lua::LuaRef module = _lua->Require(filename);
    // A module that yields something other than a table, such as a function or a boolean, is
    // reported like a failed one.
    if (module.Type() != LUA_TTABLE) return {};
    return engine::lua::LuaTable(std::move(module));
}

void LuaManager::DoLuaString(std::string_view data, std::string_view chunkName) {
    if (_lua) _lua->DoString(data, chunkName);
}

std::optional<std::vector<engine::lua::LuaValue>> LuaManager::CallFunction(std::string_view funcName,
                                                                           std::span<const engine::Value> args) {
    if (!_lua) return std::nullopt;
    return _lua->CallFunction(funcName, args);
}

void LuaManager::LuaGC() {
    if (_lua) _lua->Collect();
}

void LuaManager::AttachProfiler() {
    // Attaching twice is harmless: a valid profiler means sampling was already started, and the
    // call returns.
    if (!_lua || profiler.IsValid()) return;
    engine::lua::LuaRef module = _lua->Require(kProfilerModule);
    if (module.Type() != LUA_TTABLE) return;
    profiler = engine::lua::LuaTable(std::move(module));
    // A local reference keeps the module table usable during the call even if the script resets
    // the member. The table is also passed as the argument, since the module's functions take self
    // explicitly.
    engine::lua::LuaTable table = profiler;
    if (auto start = table.GetFunction("start"); start.IsValid()) start.Call(table);
}

void LuaManager::DetachProfiler() {
    if (!profiler.IsValid()) return;
    engine::lua::LuaTable table = profiler;
    if (auto stop = table.GetFunction("stop"); stop.IsValid()) stop.Call(table);
    profiler.Reset();
    // Tested again after stop has run, as that script call could have closed the runtime.
    // Unloading the module makes the next attach load it afresh.
    if (_lua) {
        _lua->ClearProfilerData();
        _lua->Unload(kProfilerModule);
    }
}

}  // namespace hub
