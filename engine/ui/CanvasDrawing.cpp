/*
 * Turns the enabled canvases into draw items. Both append methods go through DrawOrder, keep the
 * blocks whose root belongs to their pass and start a Walk, which holds the output list, sort keys
 * and running depth shared by one block. Visit then recurses through the hierarchy. Clip rectangle
 * and stencil level travel down as arguments, so a mask affects its own subtree and not its
 * siblings.
 */
#include "engine/ui/CanvasDrawing.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasRenderer.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/ui/MaskableGraphic.hpp"
#include "engine/ui/RectMask2D.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RectTransformUtility.hpp"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

// The bounding box of a rectangle's corners on the target, in pixels.
Rect ScreenBounds(const RectTransform& rect, const Camera* camera) {
    // The box starts inside out, so the first corner replaces all four limits.
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const Vector3& corner : rect.GetWorldCorners()) {
        const Vector2 p = RectTransformUtility::WorldToScreenPoint(camera, corner);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

// Rectangles that do not meet give an empty one, not a negative size: spans 0 to 10 and 20 to 30
// start at 20 and end at max(20, 10) = 20.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.XMin(), b.XMin()), y0 = std::max(a.YMin(), b.YMin());
    const float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// A camera canvas without a camera counts as overlay, matching how Canvas::FitToScreen lays it
// out.
bool DrawsInOverlay(const Canvas& root) {
    return root.renderMode == RenderMode::ScreenSpaceOverlay ||
           (root.renderMode == RenderMode::ScreenSpaceCamera && !root.worldCamera.Get());
}

// The layer test applies to world canvases only; a camera canvas goes to its own camera whatever
// its layer.
bool DrawsWith(const Canvas& root, const Camera& camera) {
    if (root.renderMode == RenderMode::ScreenSpaceCamera) return root.worldCamera.Get() == &camera;
    return root.renderMode == RenderMode::WorldSpace && camera.SeesLayer(root.GetSceneObject().Layer());
}

}  // namespace

CanvasDrawing& CanvasDrawing::Instance() {
    // Never deleted, so it outlives the static objects destroyed at exit.
    static CanvasDrawing* drawing = new CanvasDrawing();  // registered as a draw source for the process
    return *drawing;
}

std::vector<Canvas*> CanvasDrawing::DrawOrder() {
    std::vector<Canvas*> blocks;
    for (Canvas* canvas : Canvas::AllCanvases()) {
        if (!canvas->IsActiveAndEnabled()) continue;
        if (canvas->IsRootCanvas() || canvas->overrideSorting) blocks.push_back(canvas);
    }
    // The sort has to be stable for ties to keep the order of AllCanvases.
    std::stable_sort(blocks.begin(), blocks.end(), [](const Canvas* a, const Canvas* b) {
        const int la = a->EffectiveSortingLayerValue(), lb = b->EffectiveSortingLayerValue();
        if (la != lb) return la < lb;
        return a->EffectiveSortingOrder() < b->EffectiveSortingOrder();
    });
    return blocks;
}

void CanvasDrawing::AppendCameraItems(const Camera& camera, std::vector<DrawItem>& items) {
    for (Canvas* canvas : DrawOrder()) {
        const Canvas& root = canvas->RootCanvas();
        if (!DrawsWith(root, camera)) continue;
        Walk walk;
        walk.camera = &camera;
        walk.out = &items;
        walk.useSortPoint = true;
        // All elements carry the root's position, also in nested blocks, so their own distances to
        // the camera do not enter into sorting.
        walk.sortPoint = root.GetTransform().Position();
        AppendCanvas(*canvas, walk);
    }
}

void CanvasDrawing::AppendOverlayItems(int, int, std::vector<DrawItem>& items) {
    for (Canvas* canvas : DrawOrder()) {
        if (!DrawsInOverlay(canvas->RootCanvas())) continue;
        // The camera stays null, and bounds are then computed without one: an overlay canvas is
        // laid out with world space as screen pixels.
        Walk walk;
        walk.out = &items;
        AppendCanvas(*canvas, walk);
    }
}

void CanvasDrawing::AppendCanvas(Canvas& canvas, Walk& walk) {
    walk.layer = canvas.EffectiveSortingLayerValue();
    walk.order = canvas.EffectiveSortingOrder();
    walk.depth = 0;
    // Each block starts with no clip and at stencil 0, so a nested canvas that overrides sorting
    // is not cut by masks above it.
    Visit(canvas.GetTransform(), walk, std::nullopt, 0, true);
}

void CanvasDrawing::Visit(Transform& transform, Walk& walk, const std::optional<Rect>& clip, int stencil,
                          bool isBlockRoot) {
    SceneObject& object = transform.GetSceneObject();
    if (!object.ActiveInHierarchy()) return;
    // The block's own canvas may have overrideSorting set; testing it here would end the walk
    // before anything is drawn.
    if (!isBlockRoot) {
        // A nested canvas that is switched off hides its content; one that sorts itself draws as its own block.
        if (auto* nested = object.GetComponent<Canvas>()) {
            if (!nested->Enabled() || nested->overrideSorting) return;
        }
    }
    auto* rect = dynamic_cast<RectTransform*>(&transform);
    std::optional<Rect> childClip = clip;
    if (auto* mask = object.GetComponent<RectMask2D>(); rect && mask && mask->IsActiveAndEnabled()) {
        const Rect own = ScreenBounds(*rect, walk.camera);
        // Nested masks narrow the clip. The result also applies to this object's own graphic,
        // because the code below reads childClip and not clip.
        childClip = clip ? Intersect(*clip, own) : own;
    }
    const Mask* stencilMask = object.GetComponent<Mask>();
    const bool masking = stencilMask && stencilMask->MaskEnabled();
    CanvasRenderer* renderer = object.GetComponent<CanvasRenderer>();
    Graphic* graphic = object.GetComponent<Graphic>();
    // A renderer with a mesh draws even without a graphic, but a graphic that is switched off
    // hides it.
    const bool drawable = renderer && renderer->HasMesh() && (!graphic || graphic->IsActiveAndEnabled());
    DrawItem item;
    bool emitted = false;
    if (drawable) {
        auto* maskable = dynamic_cast<MaskableGraphic*>(graphic);
        // Only a MaskableGraphic can opt out of clipping; everything else is clipped.
        const bool clipped = !maskable || maskable->maskable;
        bool culled = false;
        if (clipped && childClip && rect) culled = !ScreenBounds(*rect, walk.camera).Overlaps(*childClip);
        if (maskable) maskable->SetCulled(culled);
        if (!culled && !renderer->cull) {
            item.mesh = &renderer->GetMesh();
            item.model = Matrix4x4::TRS(transform.Position(), transform.Rotation(), transform.LossyScale());
            const Material* material = renderer->GetMaterial();
            item.material = material ? material : &Graphic::DefaultGraphicMaterial();
            item.texture = renderer->GetTexture();
            Color tint = renderer->GetColor();
            // Inherited alpha multiplies in: 0.5 under an inherited 0.5 draws at 0.25.
            tint.a *= renderer->GetInheritedAlpha();
            item.tint = tint;
            item.sortingLayerValue = walk.layer;
            item.sortingOrder = walk.order;
            item.useSortPoint = walk.useSortPoint;
            item.sortPoint = walk.sortPoint;
            if (clipped && childClip) {
                item.scissor = true;
                item.scissorRect = *childClip;
            }
            // A graphic that opted out keeps the item's default reference, unless it is a mask
            // itself and has to mark on top of the current level.
            if (clipped || masking) item.stencilRef = stencil;
            if (masking) {
                // The mask raises the stencil over its shape: drawn at level 0, it leaves 1, the
                // level its children are given.
                item.stencilOp = StencilOp::Increment;
                item.colourWrite = stencilMask->showMaskGraphic;
            }
            // Depth counts up in visiting order, so children get higher numbers than their
            // parents. A fully transparent graphic still takes a number though it adds no item; a
            // culled one gets -1.
            if (graphic) graphic->SetDepth(walk.depth++);
            // A transparent mask is still emitted, since its children depend on its mark.
            if (masking || tint.a > 0.0f) {
                walk.out->push_back(item);
                emitted = true;
            }
        } else if (graphic) {
            graphic->SetDepth(-1);
        }
    }
    // If the mask drew nothing, no mark exists, and children at the next level would find nothing
    // to match; they stay at the parent's level.
    const int childStencil = masking && emitted ? stencil + 1 : stencil;
    for (Transform* child : transform.Children()) Visit(*child, walk, childClip, childStencil, false);
    // The item goes out a second time with the same mesh, now after the children: pixels at level
    // 1 drop back to 0. Colour is off so that the shape is not painted over them.
    if (masking && emitted) {
        // Take the mask's mark back out, so that what follows is not clipped by it.
        item.stencilRef = childStencil;
        item.stencilOp = StencilOp::Decrement;
        item.colourWrite = false;
        walk.out->push_back(item);
    }
}

}  // namespace engine
