#pragma once

#include "engine/core/Event.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/ManagerSingleton.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Value.hpp"
#include "engine/lua/FrameDriver.hpp"
#include "engine/lua/LuaRef.hpp"
#include "engine/lua/LuaState.hpp"
#include "scripthost/LuaLoader.hpp"

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace hub {

// Owner of the process's one Lua state, on the persistent object "[LuaManager]". Coming to
// life starts the runtime: loader and state, the JSON modules, the bindings, the script packs,
// "Comm/Main.lua" and its "Main", the per-frame driver, and the forwarding of single-mode scene
// loads to the global "OnLevelWasLoaded". Close() takes it all down again (see docs/scripting.md).
class LuaManager : public engine::ManagerSingleton<LuaManager> {
public:
    static constexpr std::string_view kClassName = "LuaManager";
    // Off: a runtime that starts now skips "Comm/Main.lua" and "Main" (a test harness runs one
    // mini-game's scripts alone).
    static inline bool runEntryScript = true;

    LuaManager() = default;
    ~LuaManager() override;

    // The state; null after Close.
    engine::lua::LuaState* Lua() const { return _lua.get(); }
    LuaLoader* Loader() const { return _loader.get(); }
    // True when a manager exists and its state is open.
    static bool RuntimeExists();

    void DoFile(std::string_view filename);
    // The module's table, or an invalid reference when it failed.
    engine::lua::LuaTable RequireFile(std::string_view filename);
    void DoLuaString(std::string_view data, std::string_view chunkName);
    // The results of the global function of that dotted name, or nothing when it does not
    // exist (logged) or failed.
    std::optional<std::vector<engine::lua::LuaValue>> CallFunction(std::string_view funcName,
                                                                   std::span<const engine::Value> args = {});
    void LuaGC();
    void Close();

    void AttachProfiler();
    void DetachProfiler();
    bool ProfilerAttached() const { return profiler.IsValid(); }

protected:
    void OnManagerCreate() override;
    void OnDestroyed() override;

private:
    void StartLua();
    void Unsubscribe();
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);

    std::unique_ptr<LuaLoader> _loader;
    std::unique_ptr<engine::lua::LuaState> _lua;
    engine::Handle<engine::lua::FrameDriver> _loop;
    engine::lua::LuaTable profiler;
    engine::Event<engine::Scene&, engine::LoadSceneMode>::ListenerId sceneLoaded_ = 0;
    bool subscribed_ = false;
};

}  // namespace hub
