/*
 * Turns registered builders into scenes and tracks which one is active. LoadScene only checks and
 * queues a request; ProcessPendingLoads later passes it to Load, which LoadSceneNow reaches
 * directly. The active scene is one of the loaded list, so each operation that empties the list
 * puts a scene in before old ones are destroyed. The persistent scene is kept outside that list,
 * which is why single loads and unloads don't touch it.
 */
#include "engine/core/SceneManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"

#include <algorithm>

namespace engine {


SceneManager::SceneManager()
    : persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    scenes_.push_back(std::make_unique<Scene>("Untitled", -1));
    active_ = scenes_.back().get();
}

SceneManager::~SceneManager() { DestroyAll(); }

int SceneManager::Register(std::string name, Builder builder) {
    builds_.push_back(Build{std::move(name), std::move(builder)});
    // The index is the position in builds_, which only grows, so it stays valid for the manager's
    // lifetime.
    return static_cast<int>(builds_.size()) - 1;
}

std::optional<int> SceneManager::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < builds_.size(); ++i) {
        // The first match wins, so a second scene registered under the same name is reachable only
        // by index.
        if (builds_[i].name == name) return static_cast<int>(i);
    }
    return std::nullopt;
}

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    auto index = IndexOf(name);
    if (!index) {
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it has not been registered.");
        return false;
    }
    return LoadScene(*index, mode);
}

bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    // Checked when queued, since Load indexes builds_ without a check of its own.
    if (buildIndex < 0 || buildIndex >= SceneCountInBuild()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: " +
                   std::to_string(SceneCountInBuild()) + " scenes are registered.");
        return false;
    }
    pending_.push_back(PendingLoad{buildIndex, mode});
    return true;
}

Scene* SceneManager::LoadSceneNow(std::string_view name, LoadSceneMode mode) {
    auto index = IndexOf(name);
    if (!index) {
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it has not been registered.");
        return nullptr;
    }
    return Load(*index, mode);
}

Scene* SceneManager::Load(int buildIndex, LoadSceneMode mode) {
    const auto& build = builds_[static_cast<std::size_t>(buildIndex)];
    auto fresh = std::make_unique<Scene>(build.name, buildIndex);
    Scene* scene = fresh.get();
    if (mode == LoadSceneMode::Single) {
        // The new scene is active before the old ones go: their destruction may create objects.
        auto old = std::move(scenes_);
        scenes_.clear();
        scenes_.push_back(std::move(fresh));
        active_ = scene;
        old.clear();
    } else {
        scenes_.push_back(std::move(fresh));
    }
    // For a single load the old scenes are already gone when the builder runs. Listeners are told
    // after it, so they see the scene's content. An additive load leaves the active scene as it
    // was.
    if (build.builder) build.builder(*scene);
    sceneLoaded.Invoke(*scene, mode);
    return scene;
}

void SceneManager::UnloadScene(Scene& scene) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& owned) { return owned.get() == &scene; });
    // A scene outside the list, such as the persistent one, is ignored.
    if (it == scenes_.end()) return;
    auto doomed = std::move(*it);
    // Taken off the list and replaced as active before it is destroyed, so code that runs during
    // the destruction finds a live active scene. Unloading the last scene leaves an empty
    // "Untitled" one.
    scenes_.erase(it);
    if (active_ == doomed.get()) {
        if (scenes_.empty()) scenes_.push_back(std::make_unique<Scene>("Untitled", -1));
        active_ = scenes_.front().get();
    }
    doomed.reset();
}

void SceneManager::SetActiveScene(Scene& scene) {
    for (const auto& owned : scenes_) {
        // Only a loaded scene can become active; for others, the persistent scene included, the
        // call has no effect.
        if (owned.get() == &scene) active_ = &scene;
    }
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> loaded;
    for (const auto& scene : scenes_) loaded.push_back(scene.get());
    return loaded;
}

Scene* SceneManager::FindLoaded(std::string_view name) const {
    for (const auto& scene : scenes_) {
        if (scene->Name() == name) return scene.get();
    }
    return nullptr;
}

void SceneManager::KeepAcrossScenes(SceneObject& object) {
    // Moving a child alone would split its tree between two scenes, so the whole tree moves.
    auto& root = object.GetTransform().Root().GetSceneObject();
    if (&root != &object) {
        Log::Warning("KeepAcrossScenes only works for root objects; keeping the root of " + object.Name() + ".");
    }
    MoveObjectTree(root, *persistent_);
}

void SceneManager::ProcessPendingLoads() {
    // Works on a local list because a builder or listener may call LoadScene, which appends to
    // pending_; such requests wait for the next call. Requests run in order, so after two single
    // loads only the second scene remains, though both builders ran.
    auto pending = std::move(pending_);
    pending_.clear();
    for (const auto& load : pending) Load(load.buildIndex, load.mode);
}

void SceneManager::DestroyAll() {
    pending_.clear();
    auto old = std::move(scenes_);
    scenes_.clear();
    // A placeholder keeps ActiveScene valid while the old scenes and then the persistent objects
    // are destroyed. It is emptied last, to catch what their destruction created in it.
    scenes_.push_back(std::make_unique<Scene>("Untitled", -1));
    active_ = scenes_.back().get();
    old.clear();
    if (persistent_) persistent_->DestroyAll();
    scenes_.front()->DestroyAll();
}

}  // namespace engine
