#include "engine/core/CoreTypes.hpp"

#include "engine/core/Behaviour.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace engine {

void RegisterCoreTypes() {
    // None of them is made by name: the first two are bases, and every scene object comes with
    // its one transform.
    TypeRegistry::Register<Component>("Component").NoFactory();
    TypeRegistry::Register<Behaviour, Component>("Behaviour").NoFactory();
    TypeRegistry::Register<Transform, Component>("Transform").NoFactory();
}

}  // namespace engine
