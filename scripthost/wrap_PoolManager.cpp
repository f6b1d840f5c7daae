/*
 * Lets scripts take objects from the PoolManager and give them back, using transforms as keys. The
 * usual path is Instance, then Init with a prefab and a size, Get with the same prefab, and
 * BackToPool when done.
 */
#include "assets/PoolManager.hpp"
#include "engine/core/Transform.hpp"
#include "engine/lua/Binder.hpp"
#include "scripthost/ProgramBindings.hpp"

#include <string_view>

namespace hub {

using namespace engine::lua;

namespace {

using Self = PoolManager;

// Scripts pool by transform, the pool's own key type.
void Init(Self& pool, engine::Transform* prefab, int size) { pool.Init(prefab, size); }
engine::Transform* Get(Self& pool, engine::Transform* prefab) { return pool.Get(prefab); }
// Back and BackNamed share the script name BackToPool: one argument returns the instance alone,
// two arguments put the pool's name first.
void Back(Self& pool, engine::Transform* instance) { pool.BackToPool(instance); }
void BackNamed(Self& pool, std::string_view name, engine::Transform* instance) { pool.BackToPool(name, instance); }

constexpr Member kMembers[] = {
    Method<&Init>("Init"),
    Method<&Get>("Get"),
    Method<&Back, &BackNamed>("BackToPool"),
    Method<&Self::ClearList>("ClearList"),
    StaticProperty<&Self::Instance>("Instance"),
    End(),
};

}  // namespace

void OpenPoolManager(LuaState& lua) { RegisterClass<Self, engine::Behaviour>(lua, "", "PoolManager", kMembers); }

}  // namespace hub
