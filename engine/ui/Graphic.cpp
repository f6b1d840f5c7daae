/*
 * Turns property and rectangle changes into dirty flags plus a place in the graphic queue, then
 * rebuilds mesh and material when the registry calls Rebuild. Geometry goes through one shared
 * helper: cleared, populated, altered by mesh effects, then written into the CanvasRenderer's own
 * mesh. Enabling dirties everything, and disabling leaves the queue and empties the renderer.
 */
#include "engine/ui/Graphic.hpp"

#include "engine/core/ProcessStores.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/Material.hpp"
#include "engine/ui/BaseMeshEffect.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/CanvasRenderer.hpp"
#include "engine/ui/CanvasUpdateRegistry.hpp"
#include "engine/ui/LayoutRebuilder.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RectTransformUtility.hpp"
#include "engine/ui/UiTypes.hpp"
#include "engine/ui/VertexHelper.hpp"

#include <memory>

namespace engine {

namespace {

// One buffer reused by all graphics, so UpdateGeometry must not be entered again from a populate
// or effect call: the inner call would clear the outer one's vertices.
VertexHelper& SharedHelper() {
    static VertexHelper helper;
    return helper;
}

}  // namespace

Graphic::Graphic() { RegisterUiTypes(); }

Graphic::~Graphic() = default;

// Made on first use and again after the store has been reset, so callers should not keep the
// reference beyond the player's life.
const Material& Graphic::DefaultGraphicMaterial() {
    // Outside the asset store, gone with the player like the other stores' contents.
    static std::unique_ptr<Material>* held = [] {
        auto* slot = new std::unique_ptr<Material>();
        ProcessStores::Register(ProcessStores::Stage::Holders, "ui default material", [slot] { slot->reset(); });
        return slot;
    }();
    if (!*held) *held = std::make_unique<Material>("Default UI Material", "UI/Default");
    return **held;
}

void Graphic::SetColor(const Color& color) {
    // An unchanged colour queues nothing, so a tween resting on its end value costs no rebuild.
    if (color == color_) return;
    color_ = color;
    SetVerticesDirty();
}

const Material* Graphic::GetMaterial() const { return material_.Get(); }

void Graphic::SetMaterial(const Material* material) {
    if (material_ == material) return;
    material_ = material;
    SetMaterialDirty();
}

const Material& Graphic::MaterialForRendering() const {
    const Material* own = material_.Get();
    return own ? *own : DefaultGraphicMaterial();
}

// The cast is unchecked; it relies on HandleCreate having ensured a RectTransform.
RectTransform& Graphic::GetRectTransform() const { return static_cast<RectTransform&>(GetTransform()); }

// Adds the renderer when the object has none, so a call can change the object's component list.
CanvasRenderer& Graphic::GetCanvasRenderer() {
    if (auto* renderer = GetSceneObject().GetComponent<CanvasRenderer>()) return *renderer;
    return GetSceneObject().AddComponent<CanvasRenderer>();
}

Canvas* Graphic::GetCanvas() const { return Canvas::Of(GetSceneObject()); }

void Graphic::HandleCreate() {
    if (!dynamic_cast<RectTransform*>(&GetTransform())) GetSceneObject().AddComponent<RectTransform>();
    Behaviour::HandleCreate();
}

void Graphic::OnEnabled() {
    GetCanvasRenderer();
    SetAllDirty();
}

// Only the mesh is emptied; the renderer keeps its material until the next UpdateMaterial. The
// layout is marked directly because SetLayoutDirty does nothing for an inactive graphic.
void Graphic::OnDisabled() {
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(*this);
    verticesDirty_ = materialDirty_ = false;
    if (auto* renderer = GetSceneObject().GetComponent<CanvasRenderer>()) renderer->Clear();
    LayoutRebuilder::MarkLayoutForRebuild(GetRectTransform());
}

void Graphic::OnDestroyed() { CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(*this); }

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetLayoutDirty() {
    if (!IsActiveAndEnabled()) return;
    LayoutRebuilder::MarkLayoutForRebuild(GetRectTransform());
}

// The flag says what to redo and the registry when. Inactive graphics skip both, since OnEnabled
// marks everything again.
void Graphic::SetVerticesDirty() {
    if (!IsActiveAndEnabled()) return;
    verticesDirty_ = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(*this);
}

void Graphic::SetMaterialDirty() {
    if (!IsActiveAndEnabled()) return;
    materialDirty_ = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(*this);
}

void Graphic::OnRectTransformDimensionsChange() {
    if (!IsActiveAndEnabled()) return;
    SetVerticesDirty();
    // A resize made by the layout pass needs new vertices but no new layout, which the registry
    // would refuse with a warning at that point.
    if (!CanvasUpdateRegistry::IsRebuildingLayout()) SetLayoutDirty();
}

Transform& Graphic::ElementTransform() { return GetTransform(); }

// Reacts to PreRender alone; layout phases and LatePreRender fall through. Changing only the
// material leaves the mesh untouched.
void Graphic::Rebuild(CanvasUpdate phase) {
    if (phase != CanvasUpdate::PreRender || !IsActiveAndEnabled()) return;
    if (verticesDirty_) UpdateGeometry();
    if (materialDirty_) UpdateMaterial();
}

void Graphic::UpdateGeometry() {
    verticesDirty_ = false;
    VertexHelper& vh = SharedHelper();
    vh.Clear();
    const Rect rect = GetPixelAdjustedRect();
    // A negative size skips populating, but the helper is still written out below, replacing the
    // old mesh. A size of zero does populate.
    if (rect.width >= 0.0f && rect.height >= 0.0f) OnPopulateMesh(vh);
    // Effects run in component order, each working on the result of the one before.
    for (const auto& component : GetSceneObject().Components()) {
        auto* effect = dynamic_cast<BaseMeshEffect*>(component.get());
        if (effect && effect->IsActiveAndEnabled()) effect->ModifyMesh(vh);
    }
    CanvasRenderer& renderer = GetCanvasRenderer();
    vh.FillMesh(renderer.OwnMesh());
}

void Graphic::UpdateMaterial() {
    materialDirty_ = false;
    GetCanvasRenderer().SetMaterial(&MaterialForRendering(), MainTexture());
}

Rect Graphic::GetPixelAdjustedRect() const { return GetRectTransform().GetRect(); }

// Corners go round the rectangle from (x, y): for 100 by 50 at the origin they are (0,0), (0,50),
// (100,50), (100,0). The two triangles share the diagonal from 0 to 2.
void Graphic::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = GetPixelAdjustedRect();
    const Color32 c = Color32::FromColor(color_);
    vh.AddVert({r.x, r.y, 0.0f}, c, {0.0f, 0.0f});
    vh.AddVert({r.x, r.y + r.height, 0.0f}, c, {0.0f, 1.0f});
    vh.AddVert({r.x + r.width, r.y + r.height, 0.0f}, c, {1.0f, 1.0f});
    vh.AddVert({r.x + r.width, r.y, 0.0f}, c, {1.0f, 0.0f});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

// Cheap flags first, then the canvas groups, and the geometric test last.
bool Graphic::Raycast(const Vector2& screenPoint, const Camera* eventCamera) const {
    if (!IsActiveAndEnabled() || !raycastTarget) return false;
    if (!CanvasGroup::BlocksRaycastsAt(GetSceneObject())) return false;
    return RectTransformUtility::RectangleContainsScreenPoint(GetRectTransform(), screenPoint, eventCamera);
}

}  // namespace engine
