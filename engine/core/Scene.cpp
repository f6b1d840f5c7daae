/*
 * Holds the objects of one scene in a flat list of owning pointers, while parent and child links
 * live in the transforms. Roots are therefore found by filtering the list, and moving a tree means
 * handing over each object separately. Ownership and an object's own scene pointer are two records
 * of the same fact, which MoveObjectTree updates together.
 */
#include "engine/core/Scene.hpp"

#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"

#include <algorithm>

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() { DestroyAll(); }

SceneObject& Scene::CreateObject(std::string name) {
    objects_.push_back(std::unique_ptr<SceneObject>(new SceneObject(std::move(name), this)));
    return *objects_.back();
}

std::vector<SceneObject*> Scene::RootObjects() const {
    std::vector<SceneObject*> roots;
    for (const auto& object : objects_) {
        if (!object->GetTransform().Parent()) roots.push_back(object.get());
    }
    // Root order is the transform sibling order of the scene's roots, which is creation order.
    return roots;
}

bool Scene::Owns(const SceneObject& object) const {
    return std::any_of(objects_.begin(), objects_.end(), [&](const auto& owned) { return owned.get() == &object; });
}

// Returns null when this scene does not own the object. The scene pointer inside the object is
// left unchanged.
std::unique_ptr<SceneObject> Scene::Release(SceneObject& object) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& owned) { return owned.get() == &object; });
    if (it == objects_.end()) return nullptr;
    auto released = std::move(*it);
    objects_.erase(it);
    return released;
}

void Scene::Adopt(std::unique_ptr<SceneObject> object) { objects_.push_back(std::move(object)); }

void Scene::DestroyAll() {
    // Roots first; each takes its children with it.
    while (!objects_.empty()) {
        auto roots = RootObjects();
        if (roots.empty()) {
            objects_.clear();
            break;
        }
        // DestroyImmediate needs a player; without one the objects are simply freed in list order.
        if (!Player::Exists()) {
            objects_.clear();
            break;
        }
        // By id: destroying one root may destroy another one first.
        std::vector<InstanceId> ids;
        for (auto* root : roots) ids.push_back(root->GetInstanceId());
        for (auto id : ids) {
            auto* root = dynamic_cast<SceneObject*>(ObjectRegistry::Find(id));
            // An object that was moved to another scene in the meantime is no longer this scene's
            // to destroy.
            if (root && root->GetScene() == this) Player::Current().DestroyImmediate(*root);
        }
    }
}

void MoveObjectTree(SceneObject& root, Scene& to) {
    std::vector<SceneObject*> tree{&root};
    // Indexed because the list grows while it is walked. With A holding B and C, and B holding D,
    // it becomes A, B, C, D.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (auto* child : tree[i]->GetTransform().Children()) tree.push_back(&child->GetSceneObject());
    }
    for (auto* object : tree) {
        // Relies on each object still naming its old scene, so the scene pointers are changed only
        // after this loop. Objects already in the target are skipped, which keeps their place in
        // its list.
        if (auto* from = object->GetScene(); from && from != &to) to.Adopt(from->Release(*object));
    }
    root.SetSceneRecursive(&to);
}

}  // namespace engine
