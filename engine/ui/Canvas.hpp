#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/math/Rect.hpp"

#include <span>
#include <string>
#include <string_view>

namespace engine {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// The root of a drawn UI tree. A root canvas in a screen-space mode covers the screen (or its
// camera's view at planeDistance) and is sized in canvas units, pixels divided by scaleFactor;
// a world-space canvas is a rectangle in the scene like any other object. A canvas below
// another is nested: it draws with its root unless overrideSorting gives it a place of its own
// among the canvases (by sorting layer, then sortingOrder).
class Canvas : public Behaviour {
public:
    Canvas();
    ~Canvas() override;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Handle<Camera> worldCamera;
    float planeDistance = 100.0f;
    bool overrideSorting = false;
    int sortingOrder = 0;
    float referencePixelsPerUnit = 100.0f;

    float ScaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float value);
    const std::string& SortingLayerName() const { return sortingLayerName_; }
    void SetSortingLayerName(std::string name);
    int SortingLayerID() const;
    void SetSortingLayerID(int id);

    bool IsRootCanvas() const;
    // The outermost enabled canvas on or above this one (itself when it is a root).
    Canvas& RootCanvas();
    const Canvas& RootCanvas() const;
    // The canvas that decides where this one's content is drawn: itself when it is a root or
    // overrides sorting, else that of its parent canvas.
    const Canvas& SortingCanvas() const;
    RenderMode EffectiveRenderMode() const { return RootCanvas().renderMode; }
    // The camera that draws this canvas: null for overlay (and camera mode without a camera).
    Camera* EventCamera() const;
    int EffectiveSortingLayerValue() const;
    int EffectiveSortingOrder() const;
    // The canvas's rectangle in screen pixels (screen-space modes).
    Rect PixelRect() const;

    RectTransform& GetRectTransform() const;

    // The canvases with enabled components on active objects, in the order they were enabled.
    static std::span<Canvas* const> AllCanvases();
    // The enabled canvas on or above `object`, or null.
    static Canvas* Of(const class SceneObject& object);
    // Root canvases follow the screen, their camera and their scaler. The rebuild pass calls it.
    static void UpdateRootCanvases();

    void HandleCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void FitToScreen();

    float scaleFactor_ = 1.0f;
    std::string sortingLayerName_ = "Default";
};

}  // namespace engine
