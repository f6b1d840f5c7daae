#include "assets/AssetsTypes.hpp"

#include "assets/PoolManager.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace hub {

namespace {

void RegisterOnce() { engine::TypeRegistry::Register<PoolManager, engine::Behaviour>("PoolManager"); }

[[maybe_unused]] const bool kRegisteredAtStart = (RegisterAssetsTypes(), true);

}  // namespace

void RegisterAssetsTypes() {
    static const bool done = (RegisterOnce(), true);
    (void)done;
}

}  // namespace hub
