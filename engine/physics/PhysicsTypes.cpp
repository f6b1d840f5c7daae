/*
 * Describes the 2D and 3D physics components to the type registry: their names, base types and
 * plain fields. A constant initialised at program start triggers the registration, and an explicit
 * call to RegisterPhysicsTypes is also possible; a function-local static makes both run the work
 * once. Bases are registered ahead of the types that name them. Vectors, point lists and materials
 * are not listed among the fields but are bound at the end through RegisterPhysicsTemplateFields.
 */
#include "engine/physics/PhysicsTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/CircleCollider2D.hpp"
#include "engine/physics/DistanceJoint2D.hpp"
#include "engine/physics/FixedJoint2D.hpp"
#include "engine/physics/HingeJoint2D.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/core/HandleField.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/physics/PhysicsTemplateFields.hpp"
#include "engine/physics/SpringJoint2D.hpp"
#include "engine/physics/EdgeCollider2D.hpp"
#include "engine/physics/FixedJoint.hpp"
#include "engine/physics/HingeJoint.hpp"
#include "engine/physics/SpringJoint.hpp"
#include "engine/physics/PolygonCollider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"

namespace engine {

namespace {

// Does the actual work and has no guard of its own, so it should be reached only through
// RegisterPhysicsTypes.
void RegisterOnce() {
    // Collider is registered as a base with NoFactory, as are Joint, Collider2D and Joint2D below;
    // the concrete types refer to it as their parent. Its `center` and `material` are structured
    // values, so they are bound as template fields instead.
    TypeRegistry::Register<Collider, Component>("Collider").NoFactory().Field("isTrigger", &Collider::isTrigger);
    // No fields here: `size` is a vector and is bound as a template field.
    TypeRegistry::Register<BoxCollider, Collider>("BoxCollider");
    TypeRegistry::Register<SphereCollider, Collider>("SphereCollider")
        .Field("radius", &SphereCollider::radius);
    TypeRegistry::Register<CapsuleCollider, Collider>("CapsuleCollider")
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
    // The mesh is a property and not a field: reading wraps the collider's mesh in a handle, and
    // writing resolves the handle and passes the result to SetSharedMesh, so the collider's own
    // setter is not bypassed.
    TypeRegistry::Register<MeshCollider, Collider>("MeshCollider")
        .Field("convex", &MeshCollider::convex)
        .Property(
            "sharedMesh", [](const MeshCollider& c) { return Handle<Mesh>(c.SharedMesh()); },
            [](MeshCollider& c, Handle<Mesh> mesh) { c.SetSharedMesh(mesh.Get()); });
    // `constraints` is carried as a plain integer of kFreeze bits. Freezing movement along X and
    // turning about Z, for example, is (1 << 1) | (1 << 6) = 2 + 64 = 66. `velocity` is missing
    // because it is bound as a template field.
    TypeRegistry::Register<Rigidbody, Component>("Rigidbody")
        .Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints);
    TypeRegistry::Register<Joint, Component>("Joint").NoFactory().Field("breakForce", &Joint::breakForce);
    TypeRegistry::Register<FixedJoint, Joint>("FixedJoint");
    TypeRegistry::Register<HingeJoint, Joint>("HingeJoint")
        .Field("useLimits", &HingeJoint::useLimits)
        .Field("minAngle", &HingeJoint::minAngle)
        .Field("maxAngle", &HingeJoint::maxAngle);
    TypeRegistry::Register<SpringJoint, Joint>("SpringJoint")
        .Field("spring", &SpringJoint::spring)
        .Field("damper", &SpringJoint::damper)
        .Field("minDistance", &SpringJoint::minDistance)
        .Field("maxDistance", &SpringJoint::maxDistance);
    // Friction and bounciness are separate numbers in 2D and can be plain fields, whereas the 3D
    // Collider keeps them together in a PhysicsMaterial that needs its own reader.
    TypeRegistry::Register<Collider2D, Component>("Collider2D")
        .NoFactory()
        .Field("isTrigger", &Collider2D::isTrigger)
        .Field("friction", &Collider2D::friction)
        .Field("bounciness", &Collider2D::bounciness)
        .Field("density", &Collider2D::density);
    TypeRegistry::Register<BoxCollider2D, Collider2D>("BoxCollider2D");
    TypeRegistry::Register<CircleCollider2D, Collider2D>("CircleCollider2D").Field("radius", &CircleCollider2D::radius);
    // The point lists of this type and of EdgeCollider2D are bound as template fields.
    TypeRegistry::Register<PolygonCollider2D, Collider2D>("PolygonCollider2D");
    TypeRegistry::Register<EdgeCollider2D, Collider2D>("EdgeCollider2D");
    TypeRegistry::Register<Rigidbody2D, Component>("Rigidbody2D")
        .Field("bodyType", &Rigidbody2D::bodyType)
        .Field("gravityScale", &Rigidbody2D::gravityScale);
    // Only the scalar settings shared by the 2D joints are listed; the two anchors are vectors and
    // are bound as template fields.
    TypeRegistry::Register<Joint2D, Component>("Joint2D")
        .NoFactory()
        .Field("autoConfigure", &Joint2D::autoConfigure)
        .Field("enableCollision", &Joint2D::enableCollision)
        .Field("breakForce", &Joint2D::breakForce)
        .Field("breakTorque", &Joint2D::breakTorque);
    TypeRegistry::Register<DistanceJoint2D, Joint2D>("DistanceJoint2D").Field("distance", &DistanceJoint2D::distance);
    TypeRegistry::Register<SpringJoint2D, Joint2D>("SpringJoint2D")
        .Field("distance", &SpringJoint2D::distance)
        .Field("frequency", &SpringJoint2D::frequency)
        .Field("dampingRatio", &SpringJoint2D::dampingRatio);
    TypeRegistry::Register<HingeJoint2D, Joint2D>("HingeJoint2D")
        .Field("useMotor", &HingeJoint2D::useMotor)
        .Field("motorSpeed", &HingeJoint2D::motorSpeed)
        .Field("maxMotorTorque", &HingeJoint2D::maxMotorTorque)
        .Field("useLimits", &HingeJoint2D::useLimits)
        .Field("lowerAngle", &HingeJoint2D::lowerAngle)
        .Field("upperAngle", &HingeJoint2D::upperAngle);
    TypeRegistry::Register<FixedJoint2D, Joint2D>("FixedJoint2D");
    // Called inside the same once-only run, so the template bindings are not made a second time
    // either.
    RegisterPhysicsTemplateFields();
}

// The value itself is not used: initialising it is what runs the registration. The comma
// expression discards the void call and yields true.
[[maybe_unused]] const bool kRegisteredAtStart = (RegisterPhysicsTypes(), true);

}  // namespace

// The static's initialiser runs on the first call and is skipped afterwards, even if that first
// call comes from another file's static initialisation. RegisterOnce must not call back into this
// function, since re-entering a static's initialisation is undefined behaviour.
void RegisterPhysicsTypes() {
    static const bool done = (RegisterOnce(), true);
    (void)done;
}

}  // namespace engine
