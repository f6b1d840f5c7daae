/*
 * Answers whether the canvas groups on an object and its parents allow raycasts or interaction.
 * Both questions share one walk up the hierarchy and differ only in the flag tested; a single
 * refusing group gives false, no groups give true.
 */
#include "engine/ui/CanvasGroup.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"

namespace engine {

namespace {

template <class Test>
bool AllGroupsAllow(const SceneObject& object, Test test) {
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        bool stop = false;
        for (const auto& component : t->GetSceneObject().Components()) {
            const auto* group = dynamic_cast<const CanvasGroup*>(component.get());
            if (!group || !group->IsActiveAndEnabled()) continue;
            if (!test(*group)) return false;
            stop = stop || group->ignoreParentGroups;
        }
        // Tested after the component loop, so other groups on the same object can still refuse
        // before the parents are left out.
        if (stop) return true;
    }
    return true;
}

}  // namespace

bool CanvasGroup::BlocksRaycastsAt(const SceneObject& object) {
    return AllGroupsAllow(object, [](const CanvasGroup& g) { return g.blocksRaycasts; });
}

bool CanvasGroup::InteractableAt(const SceneObject& object) {
    return AllGroupsAllow(object, [](const CanvasGroup& g) { return g.interactable; });
}

}  // namespace engine
