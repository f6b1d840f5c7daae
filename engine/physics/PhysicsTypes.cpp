#include "engine/physics/PhysicsTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"

namespace engine {

namespace {

void RegisterOnce() {
    TypeRegistry::Register<Collider, Component>("Collider").NoFactory().Field("isTrigger", &Collider::isTrigger);
    TypeRegistry::Register<BoxCollider, Collider>("BoxCollider");
    TypeRegistry::Register<SphereCollider, Collider>("SphereCollider")
        .Field("radius", &SphereCollider::radius);
    TypeRegistry::Register<CapsuleCollider, Collider>("CapsuleCollider")
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
    TypeRegistry::Register<Rigidbody, Component>("Rigidbody")
        .Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints);
}

[[maybe_unused]] const bool kRegisteredAtStart = (RegisterPhysicsTypes(), true);

}  // namespace

void RegisterPhysicsTypes() {
    static const bool done = (RegisterOnce(), true);
    (void)done;
}

}  // namespace engine
