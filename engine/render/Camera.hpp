#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Plane.hpp"
#include "engine/math/Ray.hpp"
#include "engine/math/Rect.hpp"
#include "engine/math/Vector3.hpp"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace engine {

class RenderTexture;

enum class CameraClearFlags { Color = 0, Depth = 1, Nothing = 2 };

// A view into the scene. Screen points are in pixels of the camera's target (the screen, or
// its target texture) from the bottom-left corner; their z is the depth in world units along
// the camera's forward axis. Viewport points are the same in 0..1 of the camera's rect.
class Camera : public Behaviour {
public:
    Camera();
    ~Camera() override;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // Every camera in creation order, and the main one: the first enabled camera whose object is
    // active and tagged "MainCamera".
    static std::span<Camera* const> AllCameras();
    static Camera* Main();

    bool orthographic = false;
    float fieldOfView = 60.0f;  // vertical, degrees
    float orthographicSize = 5.0f;  // half the view's height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};  // normalised viewport
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::Color;
    float depth = 0.0f;     // cameras draw from low to high depth
    int cullingMask = -1;   // a bit per object layer

    RenderTexture* TargetTexture() const;
    void SetTargetTexture(RenderTexture* target);

    // Pixel size of what the camera draws into, and its viewport in those pixels.
    int TargetWidth() const;
    int TargetHeight() const;
    Rect PixelRect() const;
    float Aspect() const;

    Matrix4x4 ProjectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& projection) { customProjection_ = projection; }
    void ResetProjectionMatrix() { customProjection_.reset(); }
    bool HasCustomProjection() const { return customProjection_.has_value(); }
    Matrix4x4 ComputedProjectionMatrix() const;
    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 ViewProjectionMatrix() const { return ProjectionMatrix() * WorldToCameraMatrix(); }

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    // Left, right, bottom, top, near, far; each normal points into the view.
    std::array<Plane, 6> FrustumPlanes() const;
    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask & (1 << layer)) != 0; }

private:
    // The world points at the near and far ends of the line through a viewport point.
    std::pair<Vector3, Vector3> ViewportLine(const Vector3& viewport) const;
    float CameraDepth(const Vector3& world) const;

    std::optional<Matrix4x4> customProjection_;
    Handle<RenderTexture> target_;
};

}  // namespace engine
