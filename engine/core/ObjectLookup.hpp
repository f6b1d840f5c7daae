#pragma once

#include "engine/core/SceneObject.hpp"

#include <functional>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

// Finding objects and components. "Hierarchy order" is depth first: an object, then each child
// in sibling order with its own subtree. Scenes are walked persistent scene last, roots in order.
class ObjectLookup {
public:
    // Visits the object and its descendants in hierarchy order; with includeInactive false an
    // inactive object is skipped together with its subtree.
    static void Walk(const SceneObject& root, bool includeInactive, const std::function<void(SceneObject&)>& visit);
    // The same over every loaded scene and the persistent one.
    static void WalkScenes(bool includeInactive, const std::function<void(SceneObject&)>& visit);

    template <class T>
    static std::vector<T*> ComponentsInChildren(const SceneObject& root, bool includeInactive = false) {
        std::vector<T*> found;
        Walk(root, includeInactive, [&](SceneObject& object) { Collect(object, found); });
        return found;
    }
    // Every component of type T in the loaded scenes (active objects only unless asked).
    template <class T>
    static std::vector<T*> ComponentsInScenes(bool includeInactive = false) {
        std::vector<T*> found;
        WalkScenes(includeInactive, [&](SceneObject& object) { Collect(object, found); });
        return found;
    }
    template <class T>
    static T* FirstInScenes(bool includeInactive = false) {
        auto all = ComponentsInScenes<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }

    // The first active object with that tag ("MainCamera"); null when none.
    static SceneObject* FindWithTag(std::string_view tag);
    static std::vector<SceneObject*> FindAllWithTag(std::string_view tag);
    // The first active object of that name anywhere; a name with "/" is a path from a root
    // object ("Canvas/Panel"), as Transform::Find walks it.
    static SceneObject* FindByName(std::string_view name);
    // What an object listing of the scene shows: every object in hierarchy order, without the
    // ones flagged HideInListing and what lies below them.
    static std::vector<SceneObject*> Listing(const Scene& scene);

private:
    template <class T>
    static void Collect(const SceneObject& object, std::vector<T*>& into) {
        for (const auto& component : object.Components()) {
            if (auto* typed = dynamic_cast<T*>(component.get())) into.push_back(typed);
        }
    }
};

}  // namespace engine
