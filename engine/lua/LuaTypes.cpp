#include "engine/lua/LuaTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "engine/lua/FrameDriver.hpp"

namespace engine::lua {

namespace {

void RegisterOnce() {
    // Made by the script runtime only, never by name.
    engine::TypeRegistry::Register<FrameDriver, engine::Behaviour>("FrameDriver").NoFactory();
}

[[maybe_unused]] const bool kRegisteredAtStart = (RegisterLuaTypes(), true);

}  // namespace

void RegisterLuaTypes() {
    static const bool done = (RegisterOnce(), true);
    (void)done;
}

}  // namespace engine::lua
