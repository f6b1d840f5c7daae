/*
 * Finds objects by walking the loaded scenes and then the persistent one, depth first. Walk is the
 * base: WalkScenes runs it from each root, and the tag and plain-name searches use WalkScenes with
 * inactive subtrees left out. A name with a slash goes from matching roots through Transform::Find
 * instead, and Listing has a walk of its own because it filters by flag and not by active state.
 * Without a Player there are no scenes to walk, so the searches come back empty or null.
 */
#include "engine/core/ObjectLookup.hpp"

#include "engine/core/Player.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Transform.hpp"

namespace engine {

namespace {

std::vector<Scene*> ScenesInOrder() {
    if (!Player::Exists()) return {};
    auto& manager = Player::Current().Scenes();
    auto scenes = manager.LoadedScenes();
    scenes.push_back(&manager.PersistentScene());
    return scenes;
}

// Stops at the first object that matches.
SceneObject* FindFirst(const std::function<bool(const SceneObject&)>& match) {
    SceneObject* found = nullptr;
    // The walk has no way to end early and still visits the rest; the test on found keeps the
    // earliest match and spares further calls to match.
    ObjectLookup::WalkScenes(false, [&](SceneObject& object) {
        if (!found && match(object)) found = &object;
    });
    return found;
}

}  // namespace

void ObjectLookup::Walk(const SceneObject& root, bool includeInactive, const std::function<void(SceneObject&)>& visit) {
    // An explicit stack: deep trees must not run out of call stack.
    std::vector<SceneObject*> stack{const_cast<SceneObject*>(&root)};
    while (!stack.empty()) {
        SceneObject* object = stack.back();
        stack.pop_back();
        if (!includeInactive && !object->ActiveInHierarchy()) continue;
        // The object is used again right after this call and others wait on the stack as bare
        // pointers, so visit must not destroy objects of the tree. Children it adds to this object
        // are still walked.
        visit(*object);
        const auto& children = object->GetTransform().Children();
        // Pushed in reverse so that the first child is popped first: children A, B, C go on as C,
        // B, A, and the subtree of A is finished before B is reached.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->GetSceneObject());
    }
}

void ObjectLookup::WalkScenes(bool includeInactive, const std::function<void(SceneObject&)>& visit) {
    for (Scene* scene : ScenesInOrder()) {
        for (SceneObject* root : scene->RootObjects()) Walk(*root, includeInactive, visit);
    }
}

SceneObject* ObjectLookup::FindWithTag(std::string_view tag) {
    return FindFirst([tag](const SceneObject& object) { return object.CompareTag(tag); });
}

std::vector<SceneObject*> ObjectLookup::FindAllWithTag(std::string_view tag) {
    std::vector<SceneObject*> found;
    WalkScenes(false, [&](SceneObject& object) {
        if (object.CompareTag(tag)) found.push_back(&object);
    });
    return found;
}

SceneObject* ObjectLookup::FindByName(std::string_view name) {
    if (name.find('/') == std::string_view::npos) {
        return FindFirst([name](const SceneObject& object) { return object.Name() == name; });
    }
    std::string_view trimmed = name;
    while (trimmed.starts_with('/')) trimmed.remove_prefix(1);
    // For "/Canvas/Panel/Icon" the root name is "Canvas" and the rest is "Panel/Icon".
    const auto slash = trimmed.find('/');
    const auto rootName = trimmed.substr(0, slash);
    const auto rest = slash == std::string_view::npos ? std::string_view{} : trimmed.substr(slash + 1);
    for (Scene* scene : ScenesInOrder()) {
        for (SceneObject* root : scene->RootObjects()) {
            if (root->Name() != rootName) continue;
            Transform* target = root->GetTransform().Find(rest);
            // A missing or inactive target does not end the search, since another root of the same
            // name may hold the path.
            if (target && target->GetSceneObject().ActiveInHierarchy()) return &target->GetSceneObject();
        }
    }
    return nullptr;
}

std::vector<SceneObject*> ObjectLookup::Listing(const Scene& scene) {
    std::vector<SceneObject*> listed;
    auto roots = scene.RootObjects();
    std::vector<SceneObject*> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        SceneObject* object = stack.back();
        stack.pop_back();
        if (object->HasFlags(ObjectFlags::HideInListing)) continue;
        listed.push_back(object);
        const auto& children = object->GetTransform().Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->GetSceneObject());
    }
    return listed;
}

}  // namespace engine
