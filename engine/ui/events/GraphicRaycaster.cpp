/*
 * Turns a pointer position into raycast results for the graphics of one canvas. Raycast walks the
 * canvas's hierarchy to number the graphics in drawing order, keeps those that are hit and that
 * their masks let through, and appends them topmost first. The priority methods supply the ranks
 * that RaycastComparer uses to place this canvas among other raycasters.
 */
#include "engine/ui/events/GraphicRaycaster.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectMask2D.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RectTransformUtility.hpp"
#include "engine/ui/events/PointerEventData.hpp"
#include "engine/ui/events/RaycastResult.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A graphic with its object's number in the walk; the larger number is drawn later.
struct Hit {
    Graphic* graphic;
    int depth;
};

// Every RectMask2D between the graphic and its canvas must let the point through.
bool InsideMasks(const Graphic& graphic, const Canvas& canvas, Vector2 point, const Camera* camera) {
    // The climb starts at the graphic's own object and ends after the canvas's, so masks on both
    // count, while masks above the canvas do not.
    for (const Transform* t = &graphic.GetTransform(); t; t = t->Parent()) {
        for (const RectMask2D* mask : t->GetSceneObject().GetComponents<RectMask2D>()) {
            if (mask->IsActiveAndEnabled() && !mask->IsRaycastLocationValid(point, camera)) return false;
        }
        if (&t->GetSceneObject() == &canvas.GetSceneObject()) break;
    }
    return true;
}

// The canvas's graphics in drawing order (depth first), each with its place in it.
void Collect(const Transform& t, const Canvas& canvas, int& order, std::vector<Hit>& into) {
    const SceneObject& object = t.GetSceneObject();
    // An inactive object ends the walk for its whole subtree and uses up no number.
    if (!object.ActiveInHierarchy()) return;
    for (Graphic* graphic : object.GetComponents<Graphic>()) {
        // Graphics below that belong to another canvas are left out here, though their objects
        // still advance the count.
        if (graphic->GetCanvas() == &canvas) into.push_back({graphic, order});
    }
    // One number per object, given before its children: a root with children A and B, where A has
    // a child C, yields root 0, A 1, C 2, B 3. Graphics on the same object share a number.
    ++order;
    for (const Transform* child : t.Children()) Collect(*child, canvas, order, into);
}

}  // namespace

Canvas* GraphicRaycaster::GetCanvas() const { return GetSceneObject().GetComponent<Canvas>(); }

Camera* GraphicRaycaster::eventCamera() const {
    const Canvas* canvas = GetCanvas();
    return canvas ? canvas->EventCamera() : nullptr;
}

int GraphicRaycaster::sortOrderPriority() const {
    const Canvas* canvas = GetCanvas();
    // Over the screen, a canvas's sorting order ranks it against other raycasters.
    if (canvas && canvas->EffectiveRenderMode() == RenderMode::ScreenSpaceOverlay) return canvas->EffectiveSortingOrder();
    return kNoPriority;
}

int GraphicRaycaster::renderOrderPriority() const {
    const Canvas* canvas = GetCanvas();
    if (canvas && canvas->EffectiveRenderMode() == RenderMode::ScreenSpaceOverlay) return canvas->EffectiveSortingLayerValue();
    return kNoPriority;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    const Canvas* canvas = GetCanvas();
    if (!canvas) return;
    const Camera* camera = eventCamera();
    const Vector2 point = eventData.position;
    // Without a camera there is no viewport to test against, and the point goes straight to the
    // graphics.
    if (camera && !camera->PixelRect().Contains(point)) return;

    std::vector<Hit> graphics;
    int order = 0;
    Collect(canvas->GetTransform(), *canvas, order, graphics);
    std::vector<Hit> hits;
    for (const Hit& h : graphics) {
        if (h.graphic->Raycast(point, camera) && InsideMasks(*h.graphic, *canvas, point, camera)) hits.push_back(h);
    }
    // Stable, so graphics that share an object keep the order they were collected in.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.depth > b.depth; });

    float index = 0.0f;
    for (const Hit& h : hits) {
        RaycastResult result;
        result.gameObject = &h.graphic->GetSceneObject();
        result.module = this;
        // Counts from 0 at the topmost hit, so the comparer's last key repeats this order.
        result.index = index++;
        result.depth = h.depth;
        result.sortingLayer = canvas->EffectiveSortingLayerValue();
        result.sortingOrder = canvas->EffectiveSortingOrder();
        result.screenPosition = point;
        Vector3 world;
        if (RectTransformUtility::ScreenPointToWorldPointInRectangle(h.graphic->GetRectTransform(), point, camera, world)) {
            result.worldPosition = world;
        }
        // The local -z axis turned by the graphic's rotation; an unrotated graphic faces (0, 0,
        // -1).
        result.worldNormal = h.graphic->GetTransform().Rotation() * Vector3(0.0f, 0.0f, -1.0f);
        // With no camera the result keeps its default distance.
        if (camera) result.distance = (world - camera->GetTransform().Position()).Magnitude();
        results.push_back(result);
    }
}

}  // namespace engine
