#include "engine/core/Component.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/TypeRegistry.hpp"

#include <typeindex>

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

const TypeInfo* Component::GetTypeInfo() const {
    // A name registered again keeps its entry's address, so the cached entry stays valid; it is
    // checked against the class in case that name now stands for another class.
    if (!typeInfo_ || typeInfo_->type != std::type_index(typeid(*this))) {
        typeInfo_ = TypeRegistry::Find(std::type_index(typeid(*this)));
    }
    return typeInfo_;
}

void Component::CollectReferences(std::vector<InstanceId>& into) const {
    for (const TypeInfo* type = GetTypeInfo(); type; type = type->base) {
        for (const auto& field : type->fields) {
            if (field.type != ValueType::Object && field.type != ValueType::Nil && field.type != ValueType::ObjectList) continue;
            const Value value = field.get(*this);
            if (auto ref = value.AsObject()) into.push_back(ref->id);
            if (value.Type() == ValueType::ObjectList) {
                const ObjectRefList refs = *value.AsObjectList();
                for (const auto& item : refs) into.push_back(item.id);
            }
        }
    }
}

}  // namespace engine
