#include "engine/lua/Binder.hpp"
#include "engine/math/Vector3.hpp"
#include "interaction/InputUtil.hpp"
#include "interaction/InteractionBindings.hpp"

namespace hub {

using namespace engine::lua;

namespace {

constexpr Member kMembers[] = {
    New<MakeShared<InputUtil>>(),
    StaticField<&InputUtil::isOnUI>("isOnUI"),
    Function<&InputUtil::CheckMouseOnUI>("CheckMouseOnUI"),
    End(),
};

}  // namespace

void OpenInputUtil(LuaState& lua) { RegisterClass<InputUtil>(lua, "PuloUtils", "InputUtil", kMembers); }

}  // namespace hub
