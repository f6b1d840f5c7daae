/*
 * Forwards static polling calls to the state owned by the InputSystem singleton. Nothing is cached
 * here, so answers change as soon as that state does.
 */
#include "engine/input/Input.hpp"

#include "engine/input/InputSystem.hpp"

namespace engine {

namespace {

const InputState& State() { return InputSystem::Instance().State(); }

}  // namespace

Vector2 Input::PointerPosition() { return State().PointerPosition(); }
bool Input::PrimaryButtonDown() { return State().PrimaryDown(); }
bool Input::PrimaryButtonHeld() { return State().PrimaryHeld(); }
bool Input::PrimaryButtonUp() { return State().PrimaryUp(); }
Vector2 Input::ScrollDelta() { return State().ScrollDelta(); }
// This refers to the live state's own string; copy it to keep the text beyond this frame.
const std::string& Input::TypedText() { return State().TypedText(); }
std::size_t Input::TouchCount() { return State().TouchCount(); }

Touch Input::GetTouch(std::size_t index) {
    const auto& touches = State().Touches();
    // The default touch has finger 0 and phase Began, just as a real one may, so compare the index
    // with TouchCount() to tell them apart.
    return index < touches.size() ? touches[index] : Touch{};
}

bool Input::KeyDown(std::string_view key) { return State().KeyDown(key); }
bool Input::KeyHeld(std::string_view key) { return State().KeyHeld(key); }
bool Input::KeyUp(std::string_view key) { return State().KeyUp(key); }
bool Input::MultiTouchEnabled() { return State().MultiTouchEnabled(); }
// The one call here that writes, hence MutableState().
void Input::SetMultiTouchEnabled(bool enabled) { InputSystem::Instance().MutableState().SetMultiTouchEnabled(enabled); }

}  // namespace engine
