/*
 * Exposes the static input functions, the touch struct and its phases to Lua. Small adapters
 * convert vectors and counts, constant tables pair each script name with its function or field,
 * and OpenInput registers those tables.
 */
#include "engine/input/Input.hpp"
#include "engine/input/InputBindings.hpp"
#include "engine/lua/Binder.hpp"
#include "engine/math/Vector3.hpp"

#include <string>

namespace engine::lua {

namespace {

// Input is static only; the registration needs a type to hang the table on.
struct InputTag {};

// Scripts get screen points as Vector3 with z = 0, the one vector type they have.
engine::Vector3 Point(const engine::Vector2& p) { return {p.x, p.y, 0.0f}; }

engine::Vector3 PointerPosition() { return Point(engine::Input::PointerPosition()); }
int TouchCount() { return static_cast<int>(engine::Input::TouchCount()); }
// A negative index gives a default touch, finger 0 in phase Began, because the cast would turn -1
// into the largest std::size_t. Other indices are passed on as they are.
engine::Touch GetTouch(int index) {
    return index < 0 ? engine::Touch{} : engine::Input::GetTouch(static_cast<std::size_t>(index));
}
bool KeyDown(const std::string& key) { return engine::Input::KeyDown(key); }
bool KeyHeld(const std::string& key) { return engine::Input::KeyHeld(key); }
bool KeyUp(const std::string& key) { return engine::Input::KeyUp(key); }

engine::Vector3 TouchPosition(const engine::Touch& touch) { return Point(touch.position); }
engine::Vector3 TouchDelta(const engine::Touch& touch) { return Point(touch.deltaPosition); }

// The strings are the names scripts use. End() marks where the table stops, so new entries go
// above it.
constexpr Member kInput[] = {
    Function<&PointerPosition>("PointerPosition"),
    Function<&engine::Input::PrimaryButtonDown>("PrimaryButtonDown"),
    Function<&engine::Input::PrimaryButtonHeld>("PrimaryButtonHeld"),
    Function<&engine::Input::PrimaryButtonUp>("PrimaryButtonUp"),
    Function<&TouchCount>("TouchCount"),
    Function<&GetTouch>("GetTouch"),
    Function<&KeyDown>("KeyDown"),
    Function<&KeyHeld>("KeyHeld"),
    Function<&KeyUp>("KeyUp"),
    Function<&engine::Input::MultiTouchEnabled>("MultiTouchEnabled"),
    Function<&engine::Input::SetMultiTouchEnabled>("SetMultiTouchEnabled"),
    End(),
};

// GetTouch returns by value, so a script holds a snapshot that does not follow later frames. The
// two vectors go through functions because they must become Vector3 first.
constexpr Member kTouch[] = {
    ReadOnlyField<&engine::Touch::fingerId>("fingerId"),
    ReadOnlyField<&engine::Touch::phase>("phase"),
    Property<&TouchPosition>("position"),
    Property<&TouchDelta>("deltaPosition"),
    End(),
};

// Scripts see the enum's own numbers, Began 0 to Canceled 4, so reordering TouchPhase changes
// them. The null name ends the list.
constexpr EnumValue kPhases[] = {
    {"Began", static_cast<std::int64_t>(engine::TouchPhase::Began)},
    {"Moved", static_cast<std::int64_t>(engine::TouchPhase::Moved)},
    {"Stationary", static_cast<std::int64_t>(engine::TouchPhase::Stationary)},
    {"Ended", static_cast<std::int64_t>(engine::TouchPhase::Ended)},
    {"Canceled", static_cast<std::int64_t>(engine::TouchPhase::Canceled)},
    {nullptr, 0},
};

}  // namespace

void OpenInput(LuaState& lua) {
    RegisterEnum<engine::TouchPhase>(lua, "Engine", "TouchPhase", kPhases);
    RegisterClass<engine::Touch>(lua, "Engine", "Touch", kTouch);
    RegisterClass<InputTag>(lua, "Engine", "Input", kInput);
}

}  // namespace engine::lua
