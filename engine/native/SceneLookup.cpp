/*
 * Finds scene objects by name, passing over those that are being destroyed or about to be. Both
 * lookups walk the persistent set and then the loaded scenes, and the first match in that order
 * wins. The named lookup tries root objects first and searches below them only when no root
 * matches.
 */
#include "engine/native/SceneLookup.hpp"

#include "engine/core/Player.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"

#include <vector>

namespace engine::native {

namespace {

bool Alive(const SceneObject& object) { return !object.IsDestroyPending() && !object.IsBeingDestroyed(); }

// The persistent set first, then the loaded scenes in order.
std::vector<const Scene*> Scenes() {
    auto& scenes = Player::Current().Scenes();
    std::vector<const Scene*> all{&scenes.PersistentScene()};
    for (const auto* scene : scenes.LoadedScenes()) all.push_back(scene);
    return all;
}

// Depth first: a child is tested, then its whole subtree, before the next sibling. A dying child
// is skipped together with everything below it.
SceneObject* FindBelow(const SceneObject& parent, std::string_view name) {
    for (auto* child : parent.GetTransform().Children()) {
        auto& object = child->GetSceneObject();
        if (!Alive(object)) continue;
        if (object.Name() == name) return &object;
        if (auto* found = FindBelow(object, name)) return found;
    }
    return nullptr;
}

}  // namespace

SceneObject* FindRootObject(std::string_view name) {
    if (!Player::Exists()) return nullptr;
    for (const auto* scene : Scenes()) {
        for (auto* object : scene->RootObjects()) {
            if (object->Name() == name && Alive(*object)) return object;
        }
    }
    return nullptr;
}

SceneObject* FindNamedObject(std::string_view name) {
    if (auto* root = FindRootObject(name)) return root;
    // The root lookup also gives null when no player exists, and Scenes() needs Player::Current(),
    // so this has to be asked again.
    if (!Player::Exists()) return nullptr;
    // Callback targets such as a button inside a canvas are not roots.
    for (const auto* scene : Scenes()) {
        for (auto* object : scene->RootObjects()) {
            if (!Alive(*object)) continue;
            if (auto* found = FindBelow(*object, name)) return found;
        }
    }
    return nullptr;
}

}  // namespace engine::native
