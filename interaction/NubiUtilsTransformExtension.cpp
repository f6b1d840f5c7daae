/*
 * Changes single components of transform values by reading the whole vector, replacing one part
 * and writing the whole vector back. The three-component setters share the With template; the
 * two-component ones for RectTransform build their vector in place. No state is kept here, and
 * each call goes through the transform's own setter.
 */
#include "interaction/NubiUtilsTransformExtension.hpp"

#include "engine/core/Transform.hpp"
#include "engine/ui/RectTransform.hpp"

namespace hub {

namespace {

// The member pointer picks the component at compile time. v is a copy, so the source vector stays
// untouched: y set to 9 in (1, 2, 3) returns (1, 9, 3).
template <float engine::Vector3::*Axis>
engine::Vector3 With(engine::Vector3 v, float value) {
    v.*Axis = value;
    return v;
}

}  // namespace

void NubiUtilsTransformExtension::SetPosX(engine::Transform& t, float x) { t.SetPosition(With<&engine::Vector3::x>(t.Position(), x)); }
void NubiUtilsTransformExtension::SetPosY(engine::Transform& t, float y) { t.SetPosition(With<&engine::Vector3::y>(t.Position(), y)); }
void NubiUtilsTransformExtension::SetPosZ(engine::Transform& t, float z) { t.SetPosition(With<&engine::Vector3::z>(t.Position(), z)); }

// Reads and writes the local position, so both ends of the round trip use the same space.
void NubiUtilsTransformExtension::SetLocalPosX(engine::Transform& t, float x) {
    t.SetLocalPosition(With<&engine::Vector3::x>(t.LocalPosition(), x));
}
void NubiUtilsTransformExtension::SetLocalPosY(engine::Transform& t, float y) {
    t.SetLocalPosition(With<&engine::Vector3::y>(t.LocalPosition(), y));
}
void NubiUtilsTransformExtension::SetLocalPosZ(engine::Transform& t, float z) {
    t.SetLocalPosition(With<&engine::Vector3::z>(t.LocalPosition(), z));
}

void NubiUtilsTransformExtension::SetLocalScaleX(engine::Transform& t, float x) {
    t.SetLocalScale(With<&engine::Vector3::x>(t.LocalScale(), x));
}
void NubiUtilsTransformExtension::SetLocalScaleY(engine::Transform& t, float y) {
    t.SetLocalScale(With<&engine::Vector3::y>(t.LocalScale(), y));
}
void NubiUtilsTransformExtension::SetLocalScaleZ(engine::Transform& t, float z) {
    t.SetLocalScale(With<&engine::Vector3::z>(t.LocalScale(), z));
}

// The current y is read back because the setter takes both components together.
void NubiUtilsTransformExtension::SetAnchoredPosX(engine::RectTransform& t, float x) {
    t.SetAnchoredPosition({x, t.AnchoredPosition().y});
}
void NubiUtilsTransformExtension::SetAnchoredPosY(engine::RectTransform& t, float y) {
    t.SetAnchoredPosition({t.AnchoredPosition().x, y});
}
// The value goes into the size delta as given, with no conversion from a measured width.
void NubiUtilsTransformExtension::SetWidth(engine::RectTransform& t, float width) { t.SetSizeDelta({width, t.SizeDelta().y}); }
void NubiUtilsTransformExtension::SetHeight(engine::RectTransform& t, float height) { t.SetSizeDelta({t.SizeDelta().x, height}); }

}  // namespace hub
