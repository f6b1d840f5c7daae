/*
 * Exposes the UI pointer tests to scripts, together with the isOnUI flag that overrides them.
 */
#include "engine/lua/Binder.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/ui/Canvas.hpp"
#include "interaction/InputUtil.hpp"
#include "interaction/InteractionBindings.hpp"

namespace hub {

using namespace engine::lua;

namespace {

// Adapts a three-component screen position to the two-component test; z is dropped.
bool OverCanvas(const engine::Canvas* canvas, const engine::Vector3& screenPosition) {
    return InputUtil::IsPointerOverGameObject(canvas, {screenPosition.x, screenPosition.y});
}

// isOnUI is bound by its address, and End() closes the list.
constexpr Member kMembers[] = {
    New<MakeShared<InputUtil>>(),
    StaticField<&InputUtil::isOnUI>("isOnUI"),
    Function<&InputUtil::CheckMouseOnUI>("CheckMouseOnUI"),
    Function<&OverCanvas>("IsPointerOverGameObject"),
    End(),
};

}  // namespace

void OpenInputUtil(LuaState& lua) { RegisterClass<InputUtil>(lua, "PuloUtils", "InputUtil", kMembers); }

}  // namespace hub
