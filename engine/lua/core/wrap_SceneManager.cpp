/*
 * Lets scripts load scenes, list the loaded ones and keep objects across scene changes. Calls go
 * through Scenes() to the current player's manager, and scenes come back as SceneInfo copies made
 * by InfoOf.
 */
#include "engine/core/Player.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/lua/Binder.hpp"
#include "engine/lua/core/EngineBindings.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::lua {

namespace {

using engine::LoadSceneMode;
using engine::SceneManager;

// A scene as scripts see it: its name and build index, copied, since the manager owns scenes
// and may unload them while a script still holds the value.
struct SceneInfo {
    std::string name;
    // Stays -1 only in a default-made value; InfoOf overwrites it with the scene's own index.
    int buildIndex = -1;
    // Compares by content, not identity: two copies holding "Menu" and 0 are equal even if they
    // were taken from different loaded scenes.
    friend bool operator==(const SceneInfo&, const SceneInfo&) = default;
};

// Looked up again on each call rather than cached, so a change of the current player is picked up
// by the next call.
SceneManager& Scenes() { return engine::Player::Current().Scenes(); }
SceneInfo InfoOf(const engine::Scene& scene) { return {scene.Name(), scene.BuildIndex()}; }

// The four loaders give each combination of name or index, with or without a mode, its own
// function, since LoadScene is bound as one overload set. The manager's bool goes back unchanged.
bool LoadByName(std::string_view name) { return Scenes().LoadScene(name); }
bool LoadByNameMode(std::string_view name, LoadSceneMode mode) { return Scenes().LoadScene(name, mode); }
bool LoadByIndex(int index) { return Scenes().LoadScene(index); }
bool LoadByIndexMode(int index, LoadSceneMode mode) { return Scenes().LoadScene(index, mode); }
SceneInfo GetActiveScene() { return InfoOf(Scenes().ActiveScene()); }
int SceneCountInBuild() { return Scenes().SceneCountInBuild(); }
std::vector<SceneInfo> LoadedScenes() {
    std::vector<SceneInfo> all;
    // Keeps the manager's order; with no scene loaded the result is an empty list, not nil.
    for (const engine::Scene* scene : Scenes().LoadedScenes()) all.push_back(InfoOf(*scene));
    return all;
}
void DontDestroyOnLoad(engine::SceneObject& object) { Scenes().KeepAcrossScenes(object); }

constexpr Member kManager[] = {
    Function<&LoadByName, &LoadByNameMode, &LoadByIndex, &LoadByIndexMode>("LoadScene"),
    Function<&GetActiveScene>("GetActiveScene"),
    Function<&LoadedScenes>("GetLoadedScenes"),
    Function<&DontDestroyOnLoad>("DontDestroyOnLoad"),
    StaticProperty<&SceneCountInBuild>("sceneCountInBuildSettings"),
    End(),
};

constexpr Member kScene[] = {
    ReadOnlyField<&SceneInfo::name>("name"),
    ReadOnlyField<&SceneInfo::buildIndex>("buildIndex"),
    End(),
};

constexpr EnumValue kMode[] = {
    {"Single", static_cast<int>(LoadSceneMode::Single)},
    {"Additive", static_cast<int>(LoadSceneMode::Additive)},
    {},
};

}  // namespace

void OpenSceneManager(LuaState& lua) {
    RegisterEnum<LoadSceneMode>(lua, "Engine", "LoadSceneMode", kMode);
    RegisterClass<SceneInfo>(lua, "Engine", "Scene", kScene);
    RegisterClass<SceneManager>(lua, "Engine", "SceneManager", kManager);
    RegisterDelegate<std::function<void(SceneInfo, LoadSceneMode)>>(lua, "Engine", "SceneLoadedCallback");
}

}  // namespace engine::lua
