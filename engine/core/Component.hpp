#pragma once

#include "engine/core/Object.hpp"

#include <unordered_map>
#include <vector>

namespace engine {

class SceneObject;
class Transform;
struct TypeInfo;

// Original id -> copy id for every object and component of a copied subtree.
using CopyMap = std::unordered_map<InstanceId, InstanceId>;

// Something attached to a scene object. Owned by that object; destroyed with it.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& GetSceneObject() const { return *owner_; }
    // False only before the component is attached to an object.
    bool HasOwner() const { return owner_ != nullptr; }
    Transform& GetTransform() const;

    // The registered type of this component (see TypeRegistry); null when its type was never registered.
    const TypeInfo* GetTypeInfo() const;

    // The objects this component keeps using (the assets it draws or plays with), so that the
    // unused-asset sweep keeps them. By default every reflected object field; a component that
    // holds references in a field reflection does not see reports them by overriding this.
    virtual void CollectReferences(std::vector<InstanceId>& into) const;

    // After a copy of this component's object was made (see ObjectCopy), called on the copy
    // with its original once every reflected field is copied. A component that holds state
    // reflection does not see copies it here, mapping references through `map` (an id not in
    // it lies outside the copied subtree and stays as it is).
    virtual void OnCopied(const Component& /*original*/, const CopyMap& /*map*/) {}

    // Called by the owner; behaviours turn these into their lifecycle steps.
    virtual void HandleCreate() {}
    virtual void HandleActiveInHierarchyChanged(bool /*active*/) {}
    virtual void HandleDestroy() {}

private:
    friend class SceneObject;
    SceneObject* owner_ = nullptr;
};

}  // namespace engine
