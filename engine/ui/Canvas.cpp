/*
 * Keeps the list of enabled canvases and fits root canvases to the screen or to their camera.
 * Enabling and disabling maintain the list, which UpdateRootCanvases walks. The enabled canvases
 * up the parent chain decide which one is the root; render mode, camera and pixel size are read
 * from that root, while sorting is read from the nearest canvas that sorts for itself. FitToScreen
 * turns the answers into the rectangle's size, position, rotation and scale.
 */
#include "engine/ui/Canvas.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SortingLayer.hpp"
#include "engine/ui/CanvasDrawing.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/CanvasUpdateRegistry.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTypes.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

}  // namespace

Canvas::Canvas() { RegisterUiTypes(); }

// Erasing again after OnDisabled does no harm, and it keeps a dead pointer out of the list if
// destruction comes without it.
Canvas::~Canvas() { std::erase(Registry(), this); }

std::span<Canvas* const> Canvas::AllCanvases() { return Registry(); }

void Canvas::HandleCreate() {
    if (!dynamic_cast<RectTransform*>(&GetTransform())) GetSceneObject().AddComponent<RectTransform>();
    Behaviour::HandleCreate();
}

void Canvas::OnEnabled() {
    // A canvas listed twice would have its block drawn twice.
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
    CanvasUpdateRegistry::Instance().HookToPlayer();
    // Called for its side effect: the first call creates the draw source.
    CanvasDrawing::Instance();
    if (IsRootCanvas()) FitToScreen();
}

void Canvas::OnDisabled() { std::erase(Registry(), this); }

void Canvas::SetScaleFactor(float value) {
    // Zero, negative values and NaN leave the old factor in place, since FitToScreen divides by
    // it.
    if (value > 0.0f) scaleFactor_ = value;
}

void Canvas::SetSortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }

// A negative id from the lookup becomes 0.
int Canvas::SortingLayerID() const { return std::max(0, SortingLayer::NameToID(sortingLayerName_)); }

void Canvas::SetSortingLayerID(int id) { sortingLayerName_ = SortingLayer::IDToName(id); }

Canvas* Canvas::Of(const SceneObject& object) {
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        auto* canvas = t->GetSceneObject().GetComponent<Canvas>();
        // A disabled canvas is passed over and the search goes on above it.
        if (canvas && canvas->Enabled()) return canvas;
    }
    return nullptr;
}

bool Canvas::IsRootCanvas() const {
    const Transform* parent = GetTransform().Parent();
    return !parent || !Of(parent->GetSceneObject());
}

// Without as_const this would call itself forever instead of the const overload.
Canvas& Canvas::RootCanvas() { return const_cast<Canvas&>(std::as_const(*this).RootCanvas()); }

const Canvas& Canvas::RootCanvas() const {
    const Canvas* root = this;
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
        auto* canvas = t->GetSceneObject().GetComponent<Canvas>();
        // No early exit: the last match on the way up is the outermost.
        if (canvas && canvas->Enabled()) root = canvas;
    }
    return *root;
}

const Canvas& Canvas::SortingCanvas() const {
    if (overrideSorting || IsRootCanvas()) return *this;
    // Not being a root means that a parent exists and that Of finds an enabled canvas from there,
    // so neither pointer is null.
    return Of(GetTransform().Parent()->GetSceneObject())->SortingCanvas();
}

int Canvas::EffectiveSortingLayerValue() const {
    return SortingLayer::GetLayerValueFromID(SortingCanvas().SortingLayerID());
}

int Canvas::EffectiveSortingOrder() const { return SortingCanvas().sortingOrder; }

Camera* Canvas::EventCamera() const {
    const Canvas& root = RootCanvas();
    if (root.renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    Camera* camera = root.worldCamera.Get();
    // Only world space falls back to the main camera; camera mode without a camera stays null and
    // is treated as overlay.
    if (!camera && root.renderMode == RenderMode::WorldSpace) camera = Camera::Main();
    return camera;
}

Rect Canvas::PixelRect() const {
    const Canvas& root = RootCanvas();
    if (root.renderMode == RenderMode::ScreenSpaceCamera) {
        if (Camera* camera = root.worldCamera.Get()) return camera->PixelRect();
    }
    return Rect(0.0f, 0.0f, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
}

// The cast is unchecked and relies on HandleCreate having put a RectTransform on the object.
RectTransform& Canvas::GetRectTransform() const { return static_cast<RectTransform&>(GetTransform()); }

void Canvas::UpdateRootCanvases() {
    // Copy: fitting may enable or disable others through their listeners.
    const std::vector<Handle<Canvas>> canvases(Registry().begin(), Registry().end());
    for (const auto& handle : canvases) {
        Canvas* canvas = handle.Get();
        // Tested on each turn, because fitting an earlier canvas may have removed, disabled or
        // reparented this one.
        if (!canvas || !canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) continue;
        // The scaler runs before the fit, which reads the scale factor.
        if (auto* scaler = canvas->GetSceneObject().GetComponent<CanvasScaler>(); scaler && scaler->IsActiveAndEnabled()) {
            scaler->Handle();
        }
        canvas->FitToScreen();
    }
}

void Canvas::FitToScreen() {
    auto* rect = dynamic_cast<RectTransform*>(&GetTransform());
    if (!rect || renderMode == RenderMode::WorldSpace) return;
    Camera* camera = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.Get() : nullptr;
    const Rect pixels = PixelRect();
    // An empty pixel rectangle would lead to a division by zero in `unit` below.
    if (pixels.width <= 0.0f || pixels.height <= 0.0f) return;
    rect->SetAnchorMin(Vector2::zero);
    rect->SetAnchorMax(Vector2::zero);
    rect->SetPivot({0.5f, 0.5f});
    // With both anchors at one point the size delta is the full size: 1920 x 1080 pixels at factor
    // 2 give 960 x 540 units.
    rect->SetSizeDelta(pixels.Size() / scaleFactor_);
    if (!camera) {
        // Overlay: one canvas unit is scaleFactor pixels, world space is screen pixels.
        rect->SetPosition({pixels.width * 0.5f, pixels.height * 0.5f, 0.0f});
        rect->SetRotation(Quaternion::identity);
        rect->SetLocalScale({scaleFactor_, scaleFactor_, scaleFactor_});
        return;
    }
    const Transform& eye = camera->GetTransform();
    const float distance = planeDistance;
    // Height of the camera's view at the plane: a field of view of 60 degrees at distance 100
    // gives 2 * 100 * tan(30°), about 115.5.
    const float worldHeight = camera->orthographic
                                  ? 2.0f * camera->orthographicSize
                                  : 2.0f * distance * std::tan(camera->fieldOfView * 0.5f * kDegreesToRadians);
    // World length of one canvas unit. An orthographic size of 5 on 1080 pixels at factor 2 gives
    // 10 / 1080 * 2, about 0.0185, so the canvas's 540 units span the view height of 10.
    const float unit = worldHeight / pixels.height * scaleFactor_;
    rect->SetPosition(eye.Position() + eye.Forward() * distance);
    rect->SetRotation(eye.Rotation());
    rect->SetLocalScale({unit, unit, unit});
}

}  // namespace engine
