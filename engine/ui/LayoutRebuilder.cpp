/*
 * Lays out a tree of rectangles by walking it twice for each axis: CalculateInputs gathers sizes
 * from the leaves up, then Control applies them from the root down. Marking climbs to the topmost
 * group and registers it with CanvasUpdateRegistry, and RectTransform::Rebuild later brings it
 * back here in the layout phase. Both walks finish for the width before the height starts, so a
 * vertical input or setter can read final widths.
 */
#include "engine/ui/LayoutRebuilder.hpp"

#include "engine/core/Behaviour.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/CanvasUpdateRegistry.hpp"
#include "engine/ui/LayoutController.hpp"
#include "engine/ui/LayoutSource.hpp"
#include "engine/ui/RectTransform.hpp"

#include <vector>

namespace engine {

namespace {

bool Active(const RectTransform& rect) { return rect.HasOwner() && rect.GetSceneObject().ActiveInHierarchy(); }

template <class Test>
bool AnyController(const RectTransform& rect, Test test) {
    for (const auto& component : rect.GetSceneObject().Components()) {
        auto* controller = dynamic_cast<const LayoutController*>(component.get());
        // A disabled controller does not count, so its object stops being a group for both the
        // climb and the input walk.
        if (controller && controller->ControllerActive() && test(*controller)) return true;
    }
    return false;
}

bool IsGroup(const RectTransform& rect) {
    return AnyController(rect, [](const LayoutController& c) { return c.ControlsChildren(); });
}

void CalculateInputs(RectTransform& rect, int axis) {
    // Returning here skips the whole subtree, so nothing below an inactive object is asked.
    if (!Active(rect)) return;
    // Children first, but only below a group: elsewhere children do not feed their parent.
    if (IsGroup(rect)) {
        for (Transform* child : rect.Children()) {
            if (auto* childRect = dynamic_cast<RectTransform*>(child)) CalculateInputs(*childRect, axis);
        }
    }
    for (const auto& component : rect.GetSceneObject().Components()) {
        auto* source = dynamic_cast<LayoutSource*>(component.get());
        if (!source) continue;
        // A disabled source is not recomputed; LayoutUtility skips it too.
        if (auto* behaviour = dynamic_cast<Behaviour*>(component.get()); behaviour && !behaviour->IsActiveAndEnabled()) continue;
        if (axis == 0) {
            source->CalculateLayoutInputHorizontal();
        } else {
            source->CalculateLayoutInputVertical();
        }
    }
}

void Control(RectTransform& rect, int axis) {
    if (!Active(rect)) return;
    std::vector<LayoutController*> controllers;
    for (const auto& component : rect.GetSceneObject().Components()) {
        auto* controller = dynamic_cast<LayoutController*>(component.get());
        if (controller && controller->ControllerActive()) controllers.push_back(controller);
    }
    // Self-sizing first, so that a group lays its children out in its final size.
    for (int pass = 0; pass < 2; ++pass) {
        for (LayoutController* controller : controllers) {
            // Pass 0 takes controllers that size their own rectangle, pass 1 the rest, so each
            // runs once per axis.
            if (controller->ControlsSelf() != (pass == 0)) continue;
            if (axis == 0) {
                controller->SetLayoutHorizontal();
            } else {
                controller->SetLayoutVertical();
            }
        }
    }
    // Iterates over a copy, so the loop does not depend on the live child list while setters run.
    // Unlike CalculateInputs, it descends below objects that are not groups.
    const std::vector<Transform*> children = rect.Children();
    for (Transform* child : children) {
        if (auto* childRect = dynamic_cast<RectTransform*>(child)) Control(*childRect, axis);
    }
}

}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
    if (!rect.HasOwner()) return;
    RectTransform* root = &rect;
    // Active comes before IsGroup because IsGroup needs an owner. The climb ends at the first
    // parent that is no active group: a label in a row in a column under a plain panel gives the
    // column.
    for (RectTransform* parent = rect.ParentRectTransform(); parent && Active(*parent) && IsGroup(*parent);
         parent = parent->ParentRectTransform()) {
        root = parent;
    }
    // With no group above, the root is the rectangle itself, queued only if it has an active
    // controller of its own, such as a fitter.
    if (!Active(*root) || !AnyController(*root, [](const LayoutController&) { return true; })) return;
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(*root);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
    for (int axis = 0; axis < 2; ++axis) {
        CalculateInputs(root, axis);
        Control(root, axis);
    }
}

}  // namespace engine
