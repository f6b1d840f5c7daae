/*
 * Exposes canvases, their scalers, groups and renderers to Lua, along with the enums they use.
 * Each member table names what scripts may reach on one class, each enum table pairs script names
 * with numbers, and OpenCanvas hands them all to the binder. Small adapters turn the camera handle
 * and the root canvas reference into raw pointers. The enums belonging to CanvasScaler are placed
 * under its script name, so they are registered after the class itself.
 */
#include "engine/lua/Binder.hpp"
#include "engine/lua/core/EngineBindings.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/CanvasRenderer.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/lua/UiBindings.hpp"

#include <cstdint>
#include <string>

namespace engine::lua {

namespace {

using engine::Canvas;
using engine::CanvasScaler;

// Unwraps the handle that the canvas keeps; SetWorldCamera does the reverse, storing the raw
// pointer through the handle's assignment.
engine::Camera* WorldCamera(const Canvas& canvas) { return canvas.worldCamera.Get(); }
void SetWorldCamera(Canvas& canvas, engine::Camera* camera) { canvas.worldCamera = camera; }
// Takes the address of a reference, so the result is never null.
Canvas* RootCanvas(Canvas& canvas) { return &canvas.RootCanvas(); }
void SetSortingLayerName(Canvas& canvas, std::string name) { canvas.SetSortingLayerName(std::move(name)); }

// The Field entries write the member directly, while scaleFactor and sortingLayerName go through
// the canvas's setters. Turning one of those into a Field would bypass its setter.
constexpr Member kCanvas[] = {
    Field<&Canvas::renderMode>("renderMode"),
    Property<&WorldCamera, &SetWorldCamera>("worldCamera"),
    Field<&Canvas::planeDistance>("planeDistance"),
    Field<&Canvas::overrideSorting>("overrideSorting"),
    Field<&Canvas::sortingOrder>("sortingOrder"),
    Property<&Canvas::SortingLayerName, &SetSortingLayerName>("sortingLayerName"),
    Field<&Canvas::referencePixelsPerUnit>("referencePixelsPerUnit"),
    Property<&Canvas::ScaleFactor, &Canvas::SetScaleFactor>("scaleFactor"),
    Property<&Canvas::IsRootCanvas>("isRootCanvas"),
    Property<&RootCanvas>("rootCanvas"),
    End(),
};

// scaleFactor here is a plain field of the scaler, separate from the canvas property of the same
// name, which calls Canvas::SetScaleFactor.
constexpr Member kScaler[] = {
    Field<&CanvasScaler::uiScaleMode>("uiScaleMode"),
    Field<&CanvasScaler::scaleFactor>("scaleFactor"),
    Field<&CanvasScaler::referenceResolution>("referenceResolution"),
    Field<&CanvasScaler::screenMatchMode>("screenMatchMode"),
    Field<&CanvasScaler::matchWidthOrHeight>("matchWidthOrHeight"),
    Field<&CanvasScaler::physicalUnit>("physicalUnit"),
    Field<&CanvasScaler::fallbackScreenDPI>("fallbackScreenDPI"),
    Field<&CanvasScaler::defaultSpriteDPI>("defaultSpriteDPI"),
    Field<&CanvasScaler::referencePixelsPerUnit>("referencePixelsPerUnit"),
    End(),
};

constexpr Member kGroup[] = {
    Field<&engine::CanvasGroup::alpha>("alpha"),
    Field<&engine::CanvasGroup::interactable>("interactable"),
    Field<&engine::CanvasGroup::blocksRaycasts>("blocksRaycasts"),
    Field<&engine::CanvasGroup::ignoreParentGroups>("ignoreParentGroups"),
    End(),
};

constexpr Member kRenderer[] = {
    Method<&engine::CanvasRenderer::SetAlpha>("SetAlpha"),
    Method<&engine::CanvasRenderer::GetAlpha>("GetAlpha"),
    Method<&engine::CanvasRenderer::GetInheritedAlpha>("GetInheritedAlpha"),
    Method<&engine::CanvasRenderer::Clear>("Clear"),
    Field<&engine::CanvasRenderer::cull>("cull"),
    End(),
};

// E is deduced afresh for each entry, so the compiler accepts a value from another enum in the
// same table, or a name that differs from its enumerator. Check both by eye when adding one.
template <class E>
constexpr EnumValue Value(const char* name, E value) {
    return {name, static_cast<std::int64_t>(value)};
}

// The entry with a null name marks the end; new values go before it.
constexpr EnumValue kRenderModes[] = {
    Value("ScreenSpaceOverlay", engine::RenderMode::ScreenSpaceOverlay),
    Value("ScreenSpaceCamera", engine::RenderMode::ScreenSpaceCamera),
    Value("WorldSpace", engine::RenderMode::WorldSpace),
    {nullptr, 0},
};

constexpr EnumValue kScaleModes[] = {
    Value("ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize),
    Value("ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize),
    Value("ConstantPhysicalSize", CanvasScaler::ScaleMode::ConstantPhysicalSize),
    {nullptr, 0},
};

constexpr EnumValue kMatchModes[] = {
    Value("MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight),
    Value("Expand", CanvasScaler::ScreenMatchMode::Expand),
    Value("Shrink", CanvasScaler::ScreenMatchMode::Shrink),
    {nullptr, 0},
};

constexpr EnumValue kUnits[] = {
    Value("Centimeters", CanvasScaler::Unit::Centimeters),
    Value("Millimeters", CanvasScaler::Unit::Millimeters),
    Value("Inches", CanvasScaler::Unit::Inches),
    Value("Points", CanvasScaler::Unit::Points),
    Value("Picas", CanvasScaler::Unit::Picas),
    {nullptr, 0},
};

}  // namespace

void OpenCanvas(LuaState& lua) {
    RegisterEnum<engine::RenderMode>(lua, "Engine", "RenderMode", kRenderModes);
    RegisterClass<Canvas, engine::Behaviour>(lua, "Engine", "Canvas", kCanvas);
    RegisterClass<CanvasScaler, engine::Behaviour>(lua, "Engine", "CanvasScaler", kScaler);
    RegisterEnum<CanvasScaler::ScaleMode>(lua, "Engine.CanvasScaler", "ScaleMode", kScaleModes);
    RegisterEnum<CanvasScaler::ScreenMatchMode>(lua, "Engine.CanvasScaler", "ScreenMatchMode", kMatchModes);
    RegisterEnum<CanvasScaler::Unit>(lua, "Engine.CanvasScaler", "Unit", kUnits);
    RegisterClass<engine::CanvasGroup, engine::Behaviour>(lua, "Engine", "CanvasGroup", kGroup);
    // The base is Component, not Behaviour as for the other classes here, so Behaviour's members
    // don't come with it.
    RegisterClass<engine::CanvasRenderer, engine::Component>(lua, "Engine", "CanvasRenderer", kRenderer);
}

}  // namespace engine::lua
