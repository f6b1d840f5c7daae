#include "engine/native/SceneLookup.hpp"

#include "engine/core/Player.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"

namespace engine::native {

SceneObject* FindRootObject(std::string_view name) {
    if (!Player::Exists()) return nullptr;
    auto& scenes = Player::Current().Scenes();
    auto search = [name](const Scene& scene) -> SceneObject* {
        for (auto* object : scene.RootObjects()) {
            if (object->Name() == name && !object->IsDestroyPending() && !object->IsBeingDestroyed()) return object;
        }
        return nullptr;
    };
    if (auto* found = search(scenes.PersistentScene())) return found;
    for (const auto* scene : scenes.LoadedScenes()) {
        if (auto* found = search(*scene)) return found;
    }
    return nullptr;
}

}  // namespace engine::native
