#pragma once

#include "engine/core/Event.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;
class SceneObject;

enum class LoadSceneMode { Single, Additive };

// Scenes by name and build index. A scene's content comes from a builder function that the
// host registers; build indexes follow registration order.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    SceneManager();
    ~SceneManager();

    int Register(std::string name, Builder builder);
    int SceneCountInBuild() const { return static_cast<int>(builds_.size()); }

    // Loads at the end of the current frame (objects may be running their steps now).
    bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads at once; for the host before the first frame and for tests.
    Scene* LoadSceneNow(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    void UnloadScene(Scene& scene);

    Scene& ActiveScene() const { return *active_; }
    void SetActiveScene(Scene& scene);
    Scene& PersistentScene() const { return *persistent_; }
    std::vector<Scene*> LoadedScenes() const;
    Scene* FindLoaded(std::string_view name) const;

    // Moves a root object (with its children) into the set that survives single loads.
    void KeepAcrossScenes(SceneObject& object);

    // Raised after a scene was loaded, with the mode.
    Event<Scene&, LoadSceneMode> sceneLoaded;

    // Called by the player at the end of every frame.
    void ProcessPendingLoads();
    // Destroys every scene, persistent objects included (player shutdown).
    void DestroyAll();

private:
    struct Build {
        std::string name;
        Builder builder;
    };
    struct PendingLoad {
        int buildIndex;
        LoadSceneMode mode;
    };
    Scene* Load(int buildIndex, LoadSceneMode mode);
    std::optional<int> IndexOf(std::string_view name) const;

    std::vector<Build> builds_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    std::vector<PendingLoad> pending_;
};

}  // namespace engine
