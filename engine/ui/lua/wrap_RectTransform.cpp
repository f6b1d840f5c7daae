/*
 * Exposes RectTransform and a set of screen and rectangle conversion functions to Lua. Layout
 * properties map straight to the C++ accessors, while adapters reshape results that come back as a
 * rectangle, a corner array or an output parameter. OpenRectTransform registers both tables, the
 * second as a class without a base.
 */
#include "engine/lua/Binder.hpp"
#include "engine/lua/core/EngineBindings.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RectTransformUtility.hpp"
#include "engine/ui/lua/UiBindings.hpp"

#include <optional>
#include <vector>

namespace engine::lua {

namespace {

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// Copies the corners into a vector, so a script that edits the returned points doesn't move the
// rectangle.
std::vector<Vector3> WorldCorners(const RectTransform& rect) {
    const auto corners = rect.GetWorldCorners();
    return {corners.begin(), corners.end()};
}

// Width and height are computed from GetRect and have no setter; scripts resize through sizeDelta,
// the offsets or SetSizeWithCurrentAnchors.
float RectWidth(const RectTransform& rect) { return rect.GetRect().width; }
float RectHeight(const RectTransform& rect) { return rect.GetRect().height; }

constexpr Member kMembers[] = {
    Property<&RectTransform::AnchorMin, &RectTransform::SetAnchorMin>("anchorMin"),
    Property<&RectTransform::AnchorMax, &RectTransform::SetAnchorMax>("anchorMax"),
    Property<&RectTransform::Pivot, &RectTransform::SetPivot>("pivot"),
    Property<&RectTransform::SizeDelta, &RectTransform::SetSizeDelta>("sizeDelta"),
    Property<&RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition>("anchoredPosition"),
    Property<&RectTransform::AnchoredPosition3D, &RectTransform::SetAnchoredPosition3D>("anchoredPosition3D"),
    Property<&RectTransform::OffsetMin, &RectTransform::SetOffsetMin>("offsetMin"),
    Property<&RectTransform::OffsetMax, &RectTransform::SetOffsetMax>("offsetMax"),
    Property<&RectWidth>("rectWidth"),
    Property<&RectHeight>("rectHeight"),
    Method<&RectTransform::SetSizeWithCurrentAnchors>("SetSizeWithCurrentAnchors"),
    Method<&WorldCorners>("GetWorldCorners"),
    End(),
};

// An empty type that only gives RegisterClass something to key the utility table on; its entries
// are Function, not Method, as they take no instance of it.
struct UtilityTag {};

// Folds the success flag and the output parameter into one optional, so a failed conversion can't
// be mistaken for a real point at (0, 0). ToWorld does the same for 3D points.
std::optional<Vector2> ToLocal(const RectTransform& rect, Vector2 screen, engine::Camera* camera) {
    Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screen, camera, local)) return std::nullopt;
    return local;
}

std::optional<Vector3> ToWorld(const RectTransform& rect, Vector2 screen, engine::Camera* camera) {
    Vector3 world;
    if (!engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(rect, screen, camera, world)) return std::nullopt;
    return world;
}

bool Contains(const RectTransform& rect, Vector2 screen, engine::Camera* camera) {
    return engine::RectTransformUtility::RectangleContainsScreenPoint(rect, screen, camera);
}

Vector2 ToScreen(engine::Camera* camera, Vector3 world) {
    return engine::RectTransformUtility::WorldToScreenPoint(camera, world);
}

constexpr Member kUtility[] = {
    Function<&ToLocal>("ScreenPointToLocalPointInRectangle"),
    Function<&ToWorld>("ScreenPointToWorldPointInRectangle"),
    Function<&Contains>("RectangleContainsScreenPoint"),
    Function<&ToScreen>("WorldToScreenPoint"),
    End(),
};

}  // namespace

void OpenRectTransform(LuaState& lua) {
    RegisterClass<RectTransform, engine::Transform>(lua, "Engine", "RectTransform", kMembers);
    RegisterClass<UtilityTag>(lua, "Engine", "RectTransformUtility", kUtility);
}

}  // namespace engine::lua
