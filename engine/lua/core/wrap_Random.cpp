#include "engine/core/Random.hpp"
#include "engine/lua/Binder.hpp"
#include "engine/lua/core/EngineBindings.hpp"

#include <cstdint>

namespace engine::lua {

namespace {

using engine::Random;

int RangeInt(int min, int max) { return Random::Range(min, max); }
float RangeFloat(float min, float max) { return Random::Range(min, max); }

// Whole numbers pick the integer range (max exclusive), others the float one.
constexpr Member kMembers[] = {
    Function<&Random::InitState>("InitState"),
    Function<&RangeInt, &RangeFloat>("Range"),
    StaticProperty<&Random::Value>("value"),
    End(),
};

}  // namespace

void OpenRandom(LuaState& lua) { RegisterClass<Random>(lua, "Engine", "Random", kMembers); }

}  // namespace engine::lua
