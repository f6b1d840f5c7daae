#include "engine/core/Component.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/TypeRegistry.hpp"

#include <typeindex>

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

const TypeInfo* Component::GetTypeInfo() const { return TypeRegistry::Find(std::type_index(typeid(*this))); }

}  // namespace engine
