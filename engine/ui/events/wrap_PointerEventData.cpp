/*
 * Exposes pointer event data, raycast results, the event system and the raycasters to Lua.
 * Constexpr member tables pair script names with C++ members or small adapter functions, and
 * OpenUiEvents hands those tables to RegisterClass. The adapters reshape values on the way: 2D
 * points become Vector3, the button enum becomes an int, and the output list of a raycast becomes
 * a return value. OpenUiEvents completes the reflection registration before it touches the Lua
 * state, then registers bases ahead of derived classes.
 */
#include "engine/lua/Binder.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "engine/ui/events/GraphicRaycaster.hpp"
#include "engine/ui/events/Physics2DRaycaster.hpp"
#include "engine/ui/events/PhysicsRaycaster.hpp"
#include "engine/ui/events/PointerEventData.hpp"
#include "engine/ui/events/RaycastResult.hpp"
#include "engine/ui/events/UiEventBindings.hpp"
#include "engine/ui/events/UiEventTypes.hpp"

namespace engine::lua {

namespace {

using engine::PointerEventData;
using engine::RaycastResult;

// Scripts get screen points as Vector3 with z = 0, the one vector type they have.
engine::Vector3 Point(const engine::Vector2& p) { return {p.x, p.y, 0.0f}; }
// Drops z, so a script that writes (3, 4, 5) to a point property reads back (3, 4, 0).
engine::Vector2 Flat(const engine::Vector3& p) { return {p.x, p.y}; }

// The member pointer is a template argument, so each Vector2 field gets its own plain function
// whose address can stand in the constexpr table.
template <engine::Vector2 PointerEventData::*M>
engine::Vector3 GetPoint(const PointerEventData& data) {
    return Point(data.*M);
}
// GetPoint returns a new Vector3, so changing a component of it leaves the event data alone until
// the whole vector is assigned back through here.
template <engine::Vector2 PointerEventData::*M>
void SetPoint(PointerEventData& data, const engine::Vector3& value) {
    data.*M = Flat(value);
}

// Gives scripts the enum's number; the table lists no setter, so button is read-only.
int Button(const PointerEventData& data) { return static_cast<int>(data.button); }
engine::Camera* EnterCamera(const PointerEventData& data) { return data.enterEventCamera(); }
engine::Camera* PressCamera(const PointerEventData& data) { return data.pressEventCamera(); }
void Use(PointerEventData& data) { data.Use(); }
std::shared_ptr<PointerEventData> MakeData() { return std::make_shared<PointerEventData>(); }

// Field entries reach the C++ member itself, while Property entries go through the functions
// given; with one function the property is read-only.
constexpr Member kPointerEventData[] = {
    New<&MakeData>(),
    Field<&PointerEventData::pointerId>("pointerId"),
    Property<&GetPoint<&PointerEventData::position>, &SetPoint<&PointerEventData::position>>("position"),
    Property<&GetPoint<&PointerEventData::delta>, &SetPoint<&PointerEventData::delta>>("delta"),
    Property<&GetPoint<&PointerEventData::pressPosition>, &SetPoint<&PointerEventData::pressPosition>>("pressPosition"),
    Property<&GetPoint<&PointerEventData::scrollDelta>, &SetPoint<&PointerEventData::scrollDelta>>("scrollDelta"),
    Property<&Button>("button"),
    Field<&PointerEventData::clickCount>("clickCount"),
    Field<&PointerEventData::clickTime>("clickTime"),
    Field<&PointerEventData::dragging>("dragging"),
    Field<&PointerEventData::useDragThreshold>("useDragThreshold"),
    Field<&PointerEventData::eligibleForClick>("eligibleForClick"),
    Field<&PointerEventData::pointerEnter>("pointerEnter"),
    Field<&PointerEventData::pointerPress>("pointerPress"),
    Field<&PointerEventData::lastPress>("lastPress"),
    Field<&PointerEventData::rawPointerPress>("rawPointerPress"),
    Field<&PointerEventData::pointerDrag>("pointerDrag"),
    Field<&PointerEventData::pointerCurrentRaycast>("pointerCurrentRaycast"),
    Field<&PointerEventData::pointerPressRaycast>("pointerPressRaycast"),
    ReadOnlyField<&PointerEventData::hovered>("hovered"),
    Property<&EnterCamera>("enterEventCamera"),
    Property<&PressCamera>("pressEventCamera"),
    Method<&PointerEventData::IsPointerMoving>("IsPointerMoving"),
    Method<&PointerEventData::IsScrolling>("IsScrolling"),
    Field<&PointerEventData::used>("used"),
    Method<&Use>("Use"),
    End(),
};

engine::Vector3 ScreenPosition(const RaycastResult& r) { return Point(r.screenPosition); }
bool IsValid(const RaycastResult& r) { return r.IsValid(); }

// Scripts can read a hit but not alter it: the entries are read-only fields and getter-only
// properties. isValid is a property too, and it turns false once the object or its raycaster is no
// longer alive.
constexpr Member kRaycastResult[] = {
    ReadOnlyField<&RaycastResult::gameObject>("gameObject"),
    ReadOnlyField<&RaycastResult::module>("module"),
    ReadOnlyField<&RaycastResult::distance>("distance"),
    ReadOnlyField<&RaycastResult::index>("index"),
    ReadOnlyField<&RaycastResult::depth>("depth"),
    ReadOnlyField<&RaycastResult::sortingLayer>("sortingLayer"),
    ReadOnlyField<&RaycastResult::sortingOrder>("sortingOrder"),
    ReadOnlyField<&RaycastResult::worldPosition>("worldPosition"),
    ReadOnlyField<&RaycastResult::worldNormal>("worldNormal"),
    Property<&ScreenPosition>("screenPosition"),
    Property<&IsValid>("isValid"),
    End(),
};

engine::EventSystem* Current() { return engine::EventSystem::current(); }
bool OverMouse(const engine::EventSystem& system) { return system.IsPointerOverGameObject(); }
bool OverPointer(const engine::EventSystem& system, int pointerId) { return system.IsPointerOverGameObject(pointerId); }
// Null data gives an empty list instead of being dereferenced. Each call starts from a fresh
// vector, so no hits carry over from an earlier raycast.
std::vector<RaycastResult> RaycastAll(const engine::EventSystem& system, const std::shared_ptr<PointerEventData>& data) {
    std::vector<RaycastResult> results;
    if (data) system.RaycastAll(*data, results);
    return results;
}
engine::SceneObject* Selected(const engine::EventSystem& system) { return system.currentSelectedGameObject(); }

// IsPointerOverGameObject has two overloads: without an argument OverMouse runs, and with a
// pointer id OverPointer passes it on. currentSelectedGameObject has no setter here; scripts
// change the selection through SetSelectedGameObject.
constexpr Member kEventSystem[] = {
    StaticProperty<&Current>("current"),
    Field<&engine::EventSystem::pixelDragThreshold>("pixelDragThreshold"),
    Property<&Selected>("currentSelectedGameObject"),
    Method<&engine::EventSystem::SetSelectedGameObject>("SetSelectedGameObject"),
    Method<&OverMouse, &OverPointer>("IsPointerOverGameObject"),
    Method<&RaycastAll>("RaycastAll"),
    End(),
};

constexpr Member kBaseRaycaster[] = {
    Method<&engine::BaseRaycaster::eventCamera>("eventCamera"),
    End(),
};

constexpr Member kPhysicsRaycaster[] = {
    Field<&engine::PhysicsRaycaster::eventMask>("eventMask"),
    End(),
};

constexpr Member kNone[] = {End()};

}  // namespace

void OpenUiEvents(LuaState& lua) {
    engine::RegisterUiEventTypes();  // reflection first: the Lua classes must agree with it
    // RaycastResult goes ahead of PointerEventData, whose two raycast fields hand it to scripts.
    RegisterClass<RaycastResult>(lua, "Engine", "RaycastResult", kRaycastResult);
    RegisterClass<PointerEventData>(lua, "Engine", "PointerEventData", kPointerEventData);
    RegisterClass<engine::EventSystem, engine::Behaviour>(lua, "Engine", "EventSystem", kEventSystem);
    RegisterClass<engine::BaseRaycaster, engine::Behaviour>(lua, "Engine", "BaseRaycaster", kBaseRaycaster);
    RegisterClass<engine::PhysicsRaycaster, engine::BaseRaycaster>(lua, "Engine", "PhysicsRaycaster", kPhysicsRaycaster);
    RegisterClass<engine::Physics2DRaycaster, engine::PhysicsRaycaster>(lua, "Engine", "Physics2DRaycaster", kNone);
    RegisterClass<engine::GraphicRaycaster, engine::BaseRaycaster>(lua, "Engine", "GraphicRaycaster", kNone);
}

}  // namespace engine::lua
