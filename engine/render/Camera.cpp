/*
 * Tracks the live cameras and converts points between world, viewport and screen space. Projection
 * and view matrices are computed afresh on each call from the public fields and the transform, so
 * a changed field takes effect at once. Screen conversions go through viewport space, using the
 * pixel rectangle, and the way back to the world runs along the line between the near and far
 * planes. A point's z carries its view depth through these conversions, which is what makes them
 * reversible.
 */
#include "engine/render/Camera.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Vector4.hpp"
#include "engine/render/RenderTexture.hpp"

#include <algorithm>

namespace engine {

namespace {

std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// A w of zero is replaced by a tiny value, so the result is huge instead of a division by zero.
Vector3 Divide(const Vector4& clip) {
    const float w = clip.w != 0.0f ? clip.w : 1e-20f;
    return {clip.x / w, clip.y / w, clip.z / w};
}

}  // namespace

Camera::Camera() { Registry().push_back(this); }

Camera::~Camera() { std::erase(Registry(), this); }

// The span views the registry's own storage: creating or destroying a camera can invalidate it, so
// don't do either while iterating.
std::span<Camera* const> Camera::AllCameras() { return Registry(); }

// Searches the registry on each call and returns null when no camera qualifies.
Camera* Camera::Main() {
    for (Camera* camera : Registry()) {
        if (camera->IsActiveAndEnabled() && camera->GetSceneObject().CompareTag("MainCamera")) return camera;
    }
    return nullptr;
}

RenderTexture* Camera::TargetTexture() const { return target_.Get(); }

void Camera::SetTargetTexture(RenderTexture* target) { target_ = target; }

int Camera::TargetWidth() const {
    const RenderTexture* target = target_.Get();
    return target ? target->Width() : Screen::Width();
}

int Camera::TargetHeight() const {
    const RenderTexture* target = target_.Get();
    return target ? target->Height() : Screen::Height();
}

Rect Camera::PixelRect() const {
    const auto width = static_cast<float>(TargetWidth()), height = static_cast<float>(TargetHeight());
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    // The edges are clamped, not the size, so a rectangle hanging over the border is cut off
    // there. With x 0.5 and width 1 on an 800 pixel target, the edges are 0.5 and 1, giving 400
    // pixels from x 400.
    const float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    return {x0 * width, y0 * height, (x1 - x0) * width, (y1 - y0) * height};
}

float Camera::Aspect() const {
    const Rect pixels = PixelRect();
    // An empty viewport gives 1, which keeps the projection finite.
    return pixels.height > 0.0f ? pixels.width / pixels.height : 1.0f;
}

Matrix4x4 Camera::ComputedProjectionMatrix() const {
    const float aspect = Aspect();
    if (orthographic) {
        // The size fixes the height and the aspect widens it: size 5 at aspect 1.6 shows 16 by 10
        // units.
        const float halfWidth = orthographicSize * aspect;
        return Matrix4x4::Ortho(-halfWidth, halfWidth, -orthographicSize, orthographicSize, nearClipPlane,
                                farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect, nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::ProjectionMatrix() const { return customProjection_ ? *customProjection_ : ComputedProjectionMatrix(); }

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform& transform = GetTransform();
    // Scale never changes what a camera sees.
    return Matrix4x4::TRS(transform.Position(), transform.Rotation(), Vector3(1.0f, 1.0f, 1.0f)).Inverse();
}

float Camera::CameraDepth(const Vector3& world) const { return WorldToCameraMatrix().MultiplyPoint3x4(world).z; }

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector3 ndc = Divide(ViewProjectionMatrix() * Vector4(world, 1.0f));
    // x and y go from -1..1 to 0..1, but z is the view depth, not the projected one. A point
    // behind the camera still gets an x and y; its negative z tells it apart.
    return {(ndc.x + 1.0f) * 0.5f, (ndc.y + 1.0f) * 0.5f, CameraDepth(world)};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    const Rect pixels = PixelRect();
    return {pixels.x + viewport.x * pixels.width, pixels.y + viewport.y * pixels.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    const Rect pixels = PixelRect();
    // An empty viewport divides by 1 instead of zero.
    const float width = pixels.width != 0.0f ? pixels.width : 1.0f, height = pixels.height != 0.0f ? pixels.height : 1.0f;
    return {(screen.x - pixels.x) / width, (screen.y - pixels.y) / height, screen.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

std::pair<Vector3, Vector3> Camera::ViewportLine(const Vector3& viewport) const {
    // Unprojects the two ends of the clip volume, z -1 and 1, so custom projections work too.
    const Matrix4x4 inverse = ViewProjectionMatrix().Inverse();
    const float x = viewport.x * 2.0f - 1.0f, y = viewport.y * 2.0f - 1.0f;
    return {Divide(inverse * Vector4(x, y, -1.0f, 1.0f)), Divide(inverse * Vector4(x, y, 1.0f, 1.0f))};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    // Works for any projection: walk the line through the point to the asked depth.
    const auto [nearPoint, farPoint] = ViewportLine(viewport);
    // View depth changes linearly along the line, so one ratio finds the point. With depths 0.3
    // and 1000 and z 10, t is 9.7 / 999.7, about 0.0097. t isn't clamped: depths outside the
    // planes extrapolate, and a zero span gives the near point.
    const float nearDepth = CameraDepth(nearPoint), farDepth = CameraDepth(farPoint);
    const float span = farDepth - nearDepth;
    const float t = span != 0.0f ? (viewport.z - nearDepth) / span : 0.0f;
    return nearPoint + (farPoint - nearPoint) * t;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const auto [nearPoint, farPoint] = ViewportLine(viewport);
    // The ray starts on the near plane, not at the camera's position.
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

std::array<Plane, 6> Camera::FrustumPlanes() const {
    const Matrix4x4 m = ViewProjectionMatrix();
    // A point is inside when -w <= x <= w, and likewise for y and z. Each bound is a sum or
    // difference of the last row and another, which gives a plane directly in world space.
    const Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    const auto make = [](const Vector4& v) {
        const Vector3 normal(v.x, v.y, v.z);
        const float length = normal.Magnitude();
        // The offset is divided by the same length as the normal, so plane distances come out in
        // world units.
        return length > 0.0f ? Plane(normal / length, v.w / length) : Plane();
    };
    return {make(r3 + r0), make(r3 - r0), make(r3 + r1), make(r3 - r1), make(r3 + r2), make(r3 - r2)};
}

}  // namespace engine
