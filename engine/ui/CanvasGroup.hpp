#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/tween/FadeTarget.hpp"

namespace engine {

// Fades and switches off a whole subtree of UI: its alpha multiplies every graphic below; a
// group that does not block raycasts (or is not interactable) takes its subtree out of
// hit tests (or interaction). ignoreParentGroups stops the groups above from applying.
class CanvasGroup : public Behaviour, public FadeTarget {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float GetAlpha() const override { return alpha; }
    void SetAlpha(float value) override { alpha = value; }

    // Whether the groups on and above `object` let raycasts reach it / let it be used.
    static bool BlocksRaycastsAt(const class SceneObject& object);
    static bool InteractableAt(const class SceneObject& object);
};

}  // namespace engine
