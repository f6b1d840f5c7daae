// The parts of PhysicsWorld2D that touch Box2D; no other file of the project sees its types.
#include "engine/physics/PhysicsWorld2D.hpp"

#include "engine/core/Handle.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/core/Player.hpp"
#include "engine/physics/CircleCollider2D.hpp"
#include "engine/physics/DistanceJoint2D.hpp"
#include "engine/physics/EdgeCollider2D.hpp"
#include "engine/physics/FixedJoint2D.hpp"
#include "engine/physics/HingeJoint2D.hpp"
#include "engine/physics/PolygonCollider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/physics/SpringJoint2D.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cfloat>
#include <functional>
#include <unordered_map>

namespace engine {

namespace {

// Keeps a Box2D world in step with the scene: an object with 2D colliders gets one library body,
// its colliders become fixtures, and joints tie such bodies to each other or to the ground.
// Changed objects are queued as ids; Rebuild makes bodies first and joints second, and Step and
// the queries call it before they use the world. A step pushes moved transforms and set velocities
// in, solves, breaks overloaded joints, then writes poses, velocities and contacts back. User data
// leads from library objects back to entries and colliders, so those addresses must hold while the
// body lives.
constexpr float kDegToRad = 0.017453292519943295f;

b2Vec2 ToB2(const Vector2& v) { return {v.x, v.y}; }
Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

// A transform reduced to what the 2D world knows. The comparison is exact on purpose of use: Step
// takes any difference from the last pose as a move made outside the simulation.
struct Pose2D {
    b2Vec2 position{0, 0};
    float angle = 0.0f;  // radians
    bool operator==(const Pose2D& o) const { return position.x == o.position.x && position.y == o.position.y && angle == o.angle; }
};

// Drops z and keeps only the turn around the z axis, in radians: an object at (2, 3, 7) turned by
// 90 degrees gives position (2, 3) and angle 1.5708.
Pose2D PoseOf(const Transform& transform) {
    const Vector3 p = transform.Position();
    return {{p.x, p.y}, transform.EulerAngles().z * kDegToRad};
}

// Destroys the library body (and its fixtures) with the world that made it.
struct BodyDeleter {
    // Null only in an entry that holds no body yet; unique_ptr doesn't call its deleter for a null
    // body. Otherwise the world must outlive the body.
    b2World* world;
    void operator()(b2Body* body) const { world->DestroyBody(body); }
};

// The pointers are valid after a rebuild: destroying any of them marks the object, and the
// world rebuilds the marked objects before it steps or answers a query.
struct Body2D {
    InstanceId object = kNoInstance;
    InstanceId rigidbody = kNoInstance;
    SceneObject* sceneObject = nullptr;
    Rigidbody2D* rigidbodyComponent = nullptr;
    std::unique_ptr<b2Body, BodyDeleter> body{nullptr, BodyDeleter{nullptr}};
    // The transform's pose when the body was built or at the end of the last step. Step compares
    // against it to find moves, and derives a kinematic body's velocity from it.
    Pose2D lastPose;
    Vector2 scale{1.0f, 1.0f};  // the object's, as built: anchors are scaled like shapes
    // Kept within 0 to 31 by RebuildBody, because the layer filter uses it both as an index into
    // the masks and as a shift count.
    int layer = 0;
    bool kinematic = false;
};

// A library joint (owned by the world) and the objects whose bodies it ties.
struct Joint2DEntry {
    b2Joint* joint = nullptr;
    InstanceId object = kNoInstance;     // the joint's own object
    InstanceId connected = kNoInstance;  // the connected body's object, or none for the world
    float breakForce = 0.0f;
    float breakTorque = 0.0f;
};

// Contacts between layers the matrix keeps apart are never made.
class LayerFilter : public b2ContactFilter {
public:
    explicit LayerFilter(const std::vector<std::uint32_t>& masks) : masks_(masks) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        // The library's own rule on categories, masks and groups comes first; the layer matrix can
        // only forbid further pairs, not allow one it refused.
        if (!b2ContactFilter::ShouldCollide(a, b)) return false;
        const auto* bodyA = reinterpret_cast<const Body2D*>(a->GetBody()->GetUserData().pointer);
        const auto* bodyB = reinterpret_cast<const Body2D*>(b->GetBody()->GetUserData().pointer);
        if (!bodyA || !bodyB) return true;
        // Only the row of the first body is read, so the masks have to be symmetric for the answer
        // not to depend on fixture order. With layers 3 and 5 this tests bit 5 (value 32) of
        // masks_[3].
        return (masks_[static_cast<std::size_t>(bodyA->layer)] & (1u << bodyB->layer)) != 0;
    }

private:
    // A reference to the world's own masks, so a changed matrix is seen without telling the
    // filter; the vector must outlive it.
    const std::vector<std::uint32_t>& masks_;
};

// Fixtures carry their collider, bodies their entry (valid as the bodies' pointers are).
Collider2D* ColliderOf(const b2Fixture* fixture) {
    // The library offers the user data through a non-const accessor only.
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

// Null for an object that has colliders but no Rigidbody2D, which is how a ray hit on plain static
// scenery comes back without a rigidbody.
Rigidbody2D* RigidbodyOf(const b2Fixture* fixture) {
    const auto* body = reinterpret_cast<const Body2D*>(const_cast<b2Fixture*>(fixture)->GetBody()->GetUserData().pointer);
    return body ? body->rigidbodyComponent : nullptr;
}

}  // namespace

// Member order matters, since destruction runs backwards: the bodies go before the world that
// frees them, and the world before the filter it points to. The world's address is also held by
// each body's deleter, so an Impl must stay where it was made.
struct PhysicsWorld2D::Impl {
    explicit Impl(const std::vector<std::uint32_t>& masks) : filter(masks) {
        world.SetContactFilter(&filter);
        b2BodyDef def;
        // A default definition gives a static body at the origin without rotation, so a point in
        // the ground's frame is the same as a world point. It has no fixtures and nothing collides
        // with it.
        ground = world.CreateBody(&def);
    }
    LayerFilter filter;
    b2World world{b2Vec2(0.0f, -9.81f)};
    b2Body* ground = nullptr;  // what a joint without a connected body holds on to
    std::unordered_map<InstanceId, Body2D> bodies;
    std::unordered_map<InstanceId, Joint2DEntry> joints;
    std::vector<InstanceId> loosened;  // joints whose body was rebuilt: to be made again

    // Takes the object's body out of the world along with every joint tied to it on either side.
    // The ids of those joints go to `loosened`, from which Rebuild makes them again; an object
    // without a body is left alone.
    void RemoveBody(InstanceId object) {
        auto found = bodies.find(object);
        if (found == bodies.end()) return;
        // Joints on the body go first: the library would free them with it.
        for (auto joint = joints.begin(); joint != joints.end();) {
            if (joint->second.object == object || joint->second.connected == object) {
                world.DestroyJoint(joint->second.joint);
                loosened.push_back(joint->first);
                joint = joints.erase(joint);
            } else {
                ++joint;
            }
        }
        // Erasing the entry runs BodyDeleter, which destroys the body and its fixtures. By now no
        // joint entry points at it.
        bodies.erase(found);
    }
};

// One mask for each of the 32 layers, all bits set, so every layer meets every other at first. The
// masks must exist before the Impl, whose filter keeps a reference to them.
PhysicsWorld2D::PhysicsWorld2D() : layerMasks_(32, 0xFFFFFFFFu) { impl_ = std::make_unique<Impl>(layerMasks_); }

// Joints, then bodies, before the world they belong to.
PhysicsWorld2D::~PhysicsWorld2D() {
    // Destroying a body also frees the joints attached to it, which would leave the pointers in
    // this map dangling; hence joints go while their bodies still stand.
    for (auto& [id, entry] : impl_->joints) impl_->world.DestroyJoint(entry.joint);
    impl_->joints.clear();
    impl_->bodies.clear();
}

Vector2 PhysicsWorld2D::Gravity() const { return FromB2(impl_->world.GetGravity()); }

void PhysicsWorld2D::SetGravity(const Vector2& gravity) { impl_->world.SetGravity(ToB2(gravity)); }

void PhysicsWorld2D::Rebuild() {
    std::vector<InstanceId> changed;
    // The queue is emptied before the work starts, so an id added during the rebuild waits for the
    // next one instead of disturbing this loop. An id listed twice does no harm: RebuildBody
    // begins by removing what is there.
    changed.swap(changed_);
    for (InstanceId id : changed) RebuildBody(id);
    // Joints after bodies: they tie the bodies just made.
    changedJoints_.insert(changedJoints_.end(), impl_->loosened.begin(), impl_->loosened.end());
    impl_->loosened.clear();
    std::vector<InstanceId> joints;
    joints.swap(changedJoints_);
    // A joint can be queued both for its own change and because its body was rebuilt. Sorting
    // brings equal ids together so that unique can drop the repeats, and each joint is made once:
    // 7, 4, 7 becomes 4, 7.
    std::sort(joints.begin(), joints.end());
    joints.erase(std::unique(joints.begin(), joints.end()), joints.end());
    for (InstanceId id : joints) RebuildJoint(id);
}

void PhysicsWorld2D::ApplyLayerMatrix() {
    // Existing contacts are looked at again by the filter at the next step.
    for (auto& [id, body] : impl_->bodies) {
        // Refilter also makes the library look for new pairs, so layers that were kept apart and
        // now may meet start to collide without having to move.
        for (b2Fixture* fixture = body.body->GetFixtureList(); fixture; fixture = fixture->GetNext()) fixture->Refilter();
    }
}

namespace {

// The library copies the shape, so callers may pass one from their stack. The collider is not
// copied: its address is stored, and the fixture has to go before the collider does.
void AddFixture(b2Body& body, const b2Shape& shape, const Collider2D& collider) {
    b2FixtureDef def;
    def.shape = &shape;
    def.isSensor = collider.isTrigger;
    def.friction = collider.friction;
    def.restitution = collider.bounciness;
    def.density = collider.density;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
    body.CreateFixture(&def);
}

// The offset is added before scaling, so it grows with the object: point x 1 with offset 0.5 at
// scale 2 lands at 3. The order of the points is kept.
std::vector<b2Vec2> Scaled(const std::vector<Vector2>& points, const Vector2& offset, const Vector3& s) {
    std::vector<b2Vec2> out;
    for (const auto& p : points) out.emplace_back((p.x + offset.x) * s.x, (p.y + offset.y) * s.y);
    return out;
}

void AddShapes(b2Body& body, const Collider2D& collider, const Vector3& scale) {
    // A mirrored object gets the same shapes as an unmirrored one: the sign of the scale is
    // dropped, for the offset as well. Scale is baked into the fixtures because library bodies
    // have none.
    const Vector3 s{std::fabs(scale.x), std::fabs(scale.y), 1.0f};
    const b2Vec2 center(collider.offset.x * s.x, collider.offset.y * s.y);
    switch (collider.Shape()) {
        case Collider2DShape::Box: {
            const auto& box = static_cast<const BoxCollider2D&>(collider);
            b2PolygonShape shape;
            // SetAsBox takes half extents: a size of 2 at scale 3 gives 3 on either side of the
            // center.
            shape.SetAsBox(box.size.x * s.x * 0.5f, box.size.y * s.y * 0.5f, center, 0.0f);
            AddFixture(body, shape, collider);
            return;
        }
        case Collider2DShape::Circle: {
            b2CircleShape shape;
            shape.m_p = center;
            // A circle can't be stretched into an ellipse, so the larger axis wins: radius 0.5 at
            // scale (2, 3) gives 1.5.
            shape.m_radius = static_cast<const CircleCollider2D&>(collider).radius * std::max(s.x, s.y);
            AddFixture(body, shape, collider);
            return;
        }
        case Collider2DShape::Polygon: {
            const auto points = Scaled(static_cast<const PolygonCollider2D&>(collider).points, collider.offset, s);
            b2PolygonShape shape;
            // The count is checked before Set, which accepts only 3 up to the library's maximum of
            // points. Set builds the hull around them, and Validate then confirms that the result
            // is convex.
            const bool fits = points.size() >= 3 && points.size() <= b2_maxPolygonVertices;
            if (fits) shape.Set(points.data(), static_cast<int32>(points.size()));
            if (!fits || !shape.Validate()) {
                Log::Error("PolygonCollider2D on " + collider.GetSceneObject().Name() +
                           ": needs 3 to 8 points around a convex area; it is left out");
                return;
            }
            AddFixture(body, shape, collider);
            return;
        }
        case Collider2DShape::Edge: {
            const auto points = Scaled(static_cast<const EdgeCollider2D&>(collider).points, collider.offset, s);
            if (points.size() < 2) {
                Log::Error("EdgeCollider2D on " + collider.GetSceneObject().Name() + ": needs 2 points or more; it is left out");
                return;
            }
            // One two-sided edge per segment: the line blocks from both sides.
            for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                b2EdgeShape shape;
                shape.SetTwoSided(points[i], points[i + 1]);
                AddFixture(body, shape, collider);
            }
            return;
        }
    }
}

}  // namespace

// Always starts from nothing: the old body goes first, so an object that is gone, inactive or
// without colliders simply ends up with no body. Otherwise one body is made from the current
// components, and joints that were tied to the old one wait in `loosened`.
void PhysicsWorld2D::RebuildBody(InstanceId objectId) {
    impl_->RemoveBody(objectId);
    auto* object = Handle<SceneObject>(objectId).Get();
    if (!object || !object->ActiveInHierarchy()) return;
    const auto colliders = object->GetComponents<Collider2D>();
    if (colliders.empty()) return;
    auto* rigidbody = object->GetComponent<Rigidbody2D>();
    // Colliders without a rigidbody are fixed scenery. With one, the stored int is clamped to 0 to
    // 2 before the cast, so a value such as 7 is treated as Static and not as an unknown type.
    const auto type = rigidbody ? static_cast<BodyType2D>(std::clamp(rigidbody->bodyType, 0, 2)) : BodyType2D::Static;
    b2BodyDef def;
    def.type = type == BodyType2D::Dynamic ? b2_dynamicBody : type == BodyType2D::Kinematic ? b2_kinematicBody : b2_staticBody;
    const Pose2D pose = PoseOf(object->GetTransform());
    def.position = pose.position;
    def.angle = pose.angle;
    def.gravityScale = rigidbody ? rigidbody->gravityScale : 1.0f;
    // Carries the motion over a rebuild: without it a falling object would stop dead when, for
    // example, a collider is added. Kinematic bodies are moved by their transform and need no
    // velocity here.
    if (rigidbody && type == BodyType2D::Dynamic) def.linearVelocity = ToB2(rigidbody->Velocity());
    Body2D body;
    body.object = objectId;
    body.rigidbody = rigidbody ? rigidbody->GetInstanceId() : kNoInstance;
    body.sceneObject = object;
    body.rigidbodyComponent = rigidbody;
    body.kinematic = type == BodyType2D::Kinematic;
    body.body = std::unique_ptr<b2Body, BodyDeleter>(impl_->world.CreateBody(&def), BodyDeleter{&impl_->world});
    // The body was created at this pose, so the next step sees no move unless the transform
    // changes in the meantime.
    body.lastPose = pose;
    body.layer = std::clamp(object->Layer(), 0, 31);
    const Vector3 scale = object->GetTransform().LossyScale();
    body.scale = {std::fabs(scale.x), std::fabs(scale.y)};
    auto placed = impl_->bodies.emplace(objectId, std::move(body)).first;
    // The layer filter reads the entry through the library body (map nodes stay put); set
    // before the fixtures, which are filtered as they come.
    placed->second.body->GetUserData().pointer = reinterpret_cast<uintptr_t>(&placed->second);
    for (const Collider2D* collider : colliders) AddShapes(*placed->second.body, *collider, scale);
}

namespace {

b2Vec2 Scale(const Vector2& v, const Vector2& s) { return {v.x * s.x, v.y * s.y}; }
// Undoes Scale for storing an anchor in the object's own units: 6 at scale 2 gives 3. An axis
// scaled by 0 can't be undone, so its value is passed on as it is rather than divided by zero.
Vector2 Unscale(const b2Vec2& v, const Vector2& s) { return {s.x != 0.0f ? v.x / s.x : v.x, s.y != 0.0f ? v.y / s.y : v.y}; }

// The library's definition of the joint between `a` (the connected body or the ground) and
// `b` (the joint's object), with `localA` and `localB` the anchors in each body's frame.
b2Joint* MakeJoint(b2World& world, Joint2D& joint, b2Body& a, b2Body& b, const b2Vec2& localA, const b2Vec2& localB) {
    // The anchors' distance in the world at this moment; with autoConfigure it becomes the length
    // of a rod or spring. It is measured anew each time such a joint is rebuilt, and written back
    // to the component.
    const float span = b2Distance(a.GetWorldPoint(localA), b.GetWorldPoint(localB));
    const auto distanceDef = [&](float length) {
        b2DistanceJointDef def;
        def.bodyA = &a;
        def.bodyB = &b;
        def.localAnchorA = localA;
        def.localAnchorB = localB;
        def.collideConnected = joint.enableCollision;
        // The library needs a length above zero, so its smallest meaningful distance is the floor.
        // Equal minimum and maximum make the rod rigid; the spring case widens that range
        // afterwards.
        def.length = std::max(length, b2_linearSlop);
        def.minLength = def.length;
        def.maxLength = def.length;
        return def;
    };
    switch (joint.Kind()) {
        case JointKind2D::Distance: {
            auto& rod = static_cast<DistanceJoint2D&>(joint);
            if (joint.autoConfigure) rod.distance = span;
            if (rod.distance <= b2_linearSlop) {
                // A rod of no length is a pin; the library's rod then has no direction to push
                // along (and reports no force to break it).
                b2RevoluteJointDef def;
                def.bodyA = &a;
                def.bodyB = &b;
                def.localAnchorA = localA;
                def.localAnchorB = localB;
                def.collideConnected = joint.enableCollision;
                return world.CreateJoint(&def);
            }
            const b2DistanceJointDef def = distanceDef(rod.distance);
            return world.CreateJoint(&def);
        }
        case JointKind2D::Spring: {
            auto& spring = static_cast<SpringJoint2D&>(joint);
            if (joint.autoConfigure) spring.distance = span;
            b2DistanceJointDef def = distanceDef(spring.distance);
            // At 0 or below, the definition stays as distanceDef made it, a rigid rod of the given
            // length.
            if (spring.frequency > 0.0f) {
                // Free between the ends of its range: the spring alone pulls it to length.
                def.minLength = 0.0f;
                def.maxLength = FLT_MAX;
                // Turns frequency and damping ratio into stiffness and damping from the masses of
                // both bodies, so the bodies need their fixtures by now. For 1 kg on the ground at
                // 1 Hz and ratio 0.5, stiffness is about 39.5 and damping about 6.3.
                b2LinearStiffness(def.stiffness, def.damping, spring.frequency, std::max(spring.dampingRatio, 0.0f), &a, &b);
            }
            return world.CreateJoint(&def);
        }
        case JointKind2D::Hinge: {
            const auto& hinge = static_cast<const HingeJoint2D&>(joint);
            b2RevoluteJointDef def;
            def.bodyA = &a;
            def.bodyB = &b;
            def.localAnchorA = localA;
            def.localAnchorB = localB;
            // Makes the present relative angle the joint's zero, so limits count from the pose at
            // building: bodies at 10 and 40 degrees start at joint angle 0, not 30.
            def.referenceAngle = b.GetAngle() - a.GetAngle();
            def.collideConnected = joint.enableCollision;
            def.enableLimit = hinge.useLimits;
            // The library requires lower not to exceed upper, so the two are sorted: limits
            // entered as 45 and -30 become -30 to 45 degrees.
            def.lowerAngle = std::min(hinge.lowerAngle, hinge.upperAngle) * kDegToRad;
            def.upperAngle = std::max(hinge.lowerAngle, hinge.upperAngle) * kDegToRad;
            def.enableMotor = hinge.useMotor;
            def.motorSpeed = hinge.motorSpeed * kDegToRad;
            def.maxMotorTorque = std::max(hinge.maxMotorTorque, 0.0f);
            return world.CreateJoint(&def);
        }
        case JointKind2D::Fixed: {
            b2WeldJointDef def;
            def.bodyA = &a;
            def.bodyB = &b;
            def.localAnchorA = localA;
            def.localAnchorB = localB;
            // The weld holds the angle the bodies have now. With the default of 0 it would twist
            // them until their angles matched.
            def.referenceAngle = b.GetAngle() - a.GetAngle();
            def.collideConnected = joint.enableCollision;
            return world.CreateJoint(&def);
        }
    }
    return nullptr;
}

}  // namespace

// Removes the old joint, then makes a new one only if the component still lives on an active
// object and the bodies it needs exist. It must run after the bodies are rebuilt, since it takes
// them from the map; on an error the object is left without this joint.
void PhysicsWorld2D::RebuildJoint(InstanceId jointId) {
    if (auto found = impl_->joints.find(jointId); found != impl_->joints.end()) {
        impl_->world.DestroyJoint(found->second.joint);
        impl_->joints.erase(found);
    }
    auto* joint = Handle<Joint2D>(jointId).Get();
    if (!joint || !joint->GetSceneObject().ActiveInHierarchy()) return;
    const InstanceId objectId = joint->GetSceneObject().GetInstanceId();
    auto own = impl_->bodies.find(objectId);
    if (own == impl_->bodies.end()) {
        Log::Error(joint->GetSceneObject().Name() + ": a 2D joint needs a 2D collider on its object");
        return;
    }
    Joint2DEntry entry;
    entry.object = objectId;
    // Without a connected body the joint holds on to the ground with scale 1, so connectedAnchor
    // is then read as a world position.
    b2Body* a = impl_->ground;
    Vector2 connectedScale{1.0f, 1.0f};
    if (auto* connected = joint->ConnectedBody().Get()) {
        entry.connected = connected->GetSceneObject().GetInstanceId();
        auto other = impl_->bodies.find(entry.connected);
        // A joint needs two different bodies, so an object connected to itself is refused just
        // like one without a body.
        if (other == impl_->bodies.end() || entry.connected == objectId) {
            Log::Error(joint->GetSceneObject().Name() + ": a 2D joint's connected body needs a 2D collider of another object");
            return;
        }
        a = other->second.body.get();
        connectedScale = other->second.scale;
    }
    b2Body& b = *own->second.body;
    const b2Vec2 localB = Scale(joint->anchor, own->second.scale);
    b2Vec2 localA = Scale(joint->connectedAnchor, connectedScale);
    // These two kinds hold both anchors at one point, so autoConfigure moves the connected anchor.
    // A rod or spring keeps the anchor it was given and adapts its length in MakeJoint instead.
    const bool pinned = joint->Kind() == JointKind2D::Hinge || joint->Kind() == JointKind2D::Fixed;
    if (joint->autoConfigure && pinned) {
        // The connected anchor is where this one stands now: the joint starts at rest.
        localA = a->GetLocalPoint(b.GetWorldPoint(localB));
        joint->connectedAnchor = Unscale(localA, connectedScale);
    }
    entry.joint = MakeJoint(impl_->world, *joint, *a, b, localA, localB);
    entry.breakForce = joint->breakForce;
    entry.breakTorque = joint->breakTorque;
    // A sleeping body isn't simulated, so it would ignore its new joint until something else woke
    // it.
    b.SetAwake(true);
    impl_->joints.emplace(jointId, entry);
}

// Runs right after the world's step, while the joints still hold the impulses of that step. Step
// returns early for a dt of 0 or less, so the division is fine.
void PhysicsWorld2D::BreakJoints(float dt) {
    const float inverse = 1.0f / dt;
    for (auto entry = impl_->joints.begin(); entry != impl_->joints.end();) {
        b2Joint& joint = *entry->second.joint;
        // The library turns the step's impulse into a force: 0.5 over 0.02 s is 25, which breaks a
        // limit of 20. Either limit is enough by itself, and an infinite one is never exceeded.
        const bool breaks = joint.GetReactionForce(inverse).Length() > entry->second.breakForce ||
                            std::fabs(joint.GetReactionTorque(inverse)) > entry->second.breakTorque;
        if (!breaks) {
            ++entry;
            continue;
        }
        impl_->world.DestroyJoint(&joint);
        brokenJoints_.push_back({entry->second.object, entry->first});
        // Gone for good; its component with it, at the end of the frame (after the message).
        if (auto* component = Handle<Joint2D>(entry->first).Get()) Player::Current().Destroy(*component);
        entry = impl_->joints.erase(entry);
    }
}

void PhysicsWorld2D::Step(float dt) {
    // With no time to simulate nothing happens at all; queued changes stay queued until the next
    // real step or query.
    if (dt <= 0.0f) return;
    Rebuild();
    // No script runs from here to the end of the step: the bodies' pointers hold throughout.
    for (auto& [id, body] : impl_->bodies) {
        SceneObject* object = body.sceneObject;
        const Pose2D pose = PoseOf(object->GetTransform());
        // The transform was moved from outside since the last step, so the body is placed there
        // directly. Writing it only on a difference lets resting bodies sleep.
        if (!(pose == body.lastPose)) {
            body.body->SetTransform(pose.position, pose.angle);
            body.body->SetAwake(true);
        }
        Rigidbody2D* rigidbody = body.rigidbodyComponent;
        // Only a velocity set since the last step is pushed in; otherwise the library's own value
        // goes on. Kinematic bodies are left out, as theirs is derived from their movement after
        // the step.
        if (rigidbody && !body.kinematic && rigidbody->TakeVelocitySet()) {
            body.body->SetLinearVelocity(ToB2(rigidbody->Velocity()));
            body.body->SetAwake(true);
        }
    }
    // 8 velocity and 3 position iterations: more of them make stacks and joints stiffer but cost
    // time.
    impl_->world.Step(dt, 8, 3);
    BreakJoints(dt);
    for (auto& [id, body] : impl_->bodies) {
        SceneObject* object = body.sceneObject;
        Rigidbody2D* rigidbody = body.rigidbodyComponent;
        const b2Vec2 now = body.body->GetPosition();
        if (rigidbody && body.kinematic) {
            // lastPose still holds the pose from before this step's move, so the difference is the
            // distance covered: 0.1 in 0.02 s gives 5. This must come before lastPose is updated
            // below.
            rigidbody->StoreVelocity({(now.x - body.lastPose.position.x) / dt, (now.y - body.lastPose.position.y) / dt});
        } else if (rigidbody && body.body->GetType() == b2_dynamicBody) {
            Transform& transform = object->GetTransform();
            // The simulation decides x, y and the turn around z. The object's depth is kept, while
            // any tilt around x or y is reset.
            transform.SetPosition({now.x, now.y, transform.Position().z});
            transform.SetRotation(Quaternion::Euler(0.0f, 0.0f, body.body->GetAngle() / kDegToRad));
            rigidbody->StoreVelocity(FromB2(body.body->GetLinearVelocity()));
        }
        // Read back from the transform, not taken from the body: the angle passes through a
        // quaternion and may come back slightly different. Comparing with the body's own value
        // could then look like an outside move at every step.
        body.lastPose = PoseOf(object->GetTransform());
    }

    std::vector<ContactPair> pairs;
    for (b2Contact* contact = impl_->world.GetContactList(); contact; contact = contact->GetNext()) {
        // The library keeps a contact as soon as the bounds of two fixtures overlap; only those
        // whose shapes really meet count.
        if (!contact->IsTouching()) continue;
        const b2Fixture* a = contact->GetFixtureA();
        const b2Fixture* b = contact->GetFixtureB();
        ContactPair pair;
        const Collider2D* colliderA = ColliderOf(a);
        const Collider2D* colliderB = ColliderOf(b);
        pair.colliderA = colliderA->GetInstanceId();
        pair.colliderB = colliderB->GetInstanceId();
        pair.objectA = colliderA->GetSceneObject().GetInstanceId();
        pair.objectB = colliderB->GetSceneObject().GetInstanceId();
        pair.trigger = a->IsSensor() || b->IsSensor();
        const b2Vec2 relative = a->GetBody()->GetLinearVelocity() - b->GetBody()->GetLinearVelocity();
        pair.relativeVelocity = {relative.x, relative.y, 0.0f};
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        // Sensors produce no contact points, so a trigger pair reaches Collect with an empty list.
        // For solid pairs the normal points from A to B, and a negative separation means the
        // shapes overlap.
        for (int i = 0; i < contact->GetManifold()->pointCount; ++i) {
            pair.points.push_back({{manifold.points[i].x, manifold.points[i].y, 0.0f},
                                   {manifold.normal.x, manifold.normal.y, 0.0f},
                                   manifold.separations[i]});
        }
        pairs.push_back(std::move(pair));
    }
    contacts_.Collect(pairs);
}

namespace {

// The nearest fixture along the ray that the filter lets through.
template <class Passes>
class NearestRay : public b2RayCastCallback {
public:
    explicit NearestRay(Passes passes) : passes_(std::move(passes)) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        Collider2D* collider = ColliderOf(fixture);
        // -1 tells the library to go on as if this fixture weren't there.
        if (!passes_(*collider)) return -1.0f;
        hit = RaycastHit2D{collider, RigidbodyOf(fixture), FromB2(point), FromB2(normal), 0.0f};
        hitFraction = fraction;
        // Returning the fraction cuts the ray off at this hit, so later reports can only be nearer
        // ones and may simply overwrite it. The last report is therefore the nearest.
        return fraction;
    }
    std::optional<RaycastHit2D> hit;
    float hitFraction = 1.0f;

private:
    Passes passes_;
};

// Every collider along the ray that the filter lets through, at its nearest fixture.
class EveryRay : public b2RayCastCallback {
public:
    explicit EveryRay(std::function<bool(const Collider2D&)> passes) : passes_(std::move(passes)) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        Collider2D* collider = ColliderOf(fixture);
        if (!passes_(*collider)) return -1.0f;
        // A collider can have several fixtures along the ray, such as the segments of an edge; its
        // entry is replaced only by a nearer hit.
        auto same = std::find_if(hits.begin(), hits.end(), [&](const auto& hit) { return hit.first.collider == collider; });
        const RaycastHit2D hit{collider, RigidbodyOf(fixture), FromB2(point), FromB2(normal), 0.0f};
        if (same == hits.end()) hits.emplace_back(hit, fraction);
        else if (fraction < same->second) *same = {hit, fraction};
        return 1.0f;  // the whole ray
    }
    std::vector<std::pair<RaycastHit2D, float>> hits;

private:
    std::function<bool(const Collider2D&)> passes_;
};

// Every fixture whose bounds meet the query's; the caller tests the shapes.
class BoundsQuery : public b2QueryCallback {
public:
    bool ReportFixture(b2Fixture* fixture) override {
        fixtures.push_back(fixture);
        return true;
    }
    std::vector<b2Fixture*> fixtures;
};

}  // namespace

std::optional<RaycastHit2D> PhysicsWorld2D::Raycast(const Vector2& origin, const Vector2& direction, float distance,
                                                    const Filter2D& filter) {
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (length <= 0.0f || distance <= 0.0f) return std::nullopt;
    Rebuild();
    // The cap keeps the end point finite: an infinite distance times a direction component of 0
    // would not be a number.
    const float reach = std::min(distance, 1e6f);
    const b2Vec2 from = ToB2(origin);
    // The direction is normalized, so its length doesn't matter: (3, 4) with distance 10 ends at
    // an offset of (6, 8). A hit at fraction 0.25 then gets the distance 2.5.
    const b2Vec2 to(origin.x + direction.x / length * reach, origin.y + direction.y / length * reach);
    NearestRay ray([&](const Collider2D& collider) { return Passes(collider, filter); });
    impl_->world.RayCast(&ray, from, to);
    if (ray.hit) ray.hit->distance = ray.hitFraction * reach;
    return ray.hit;
}

std::vector<RaycastHit2D> PhysicsWorld2D::RaycastAll(const Vector2& origin, const Vector2& direction, float distance,
                                                     const Filter2D& filter) {
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (length <= 0.0f || distance <= 0.0f) return {};
    Rebuild();
    const float reach = std::min(distance, 1e6f);
    const b2Vec2 to(origin.x + direction.x / length * reach, origin.y + direction.y / length * reach);
    EveryRay ray([&](const Collider2D& collider) { return Passes(collider, filter); });
    impl_->world.RayCast(&ray, ToB2(origin), to);
    // The library reports fixtures in no useful order, so the hits are sorted from near to far;
    // equal fractions may come in either order.
    std::sort(ray.hits.begin(), ray.hits.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<RaycastHit2D> hits;
    hits.reserve(ray.hits.size());
    for (auto& [hit, fraction] : ray.hits) {
        hit.distance = fraction * reach;
        hits.push_back(hit);
    }
    return hits;
}

namespace {

// Narrows the fixtures found by bounds to the colliders that pass the filter and truly overlap. A
// collider appears once even if several of its fixtures match, and the order is that of the
// search, not of distance.
std::vector<Collider2D*> Matching(const std::vector<b2Fixture*>& fixtures, auto&& overlaps, auto&& passes) {
    std::vector<Collider2D*> found;
    for (b2Fixture* fixture : fixtures) {
        Collider2D* collider = ColliderOf(fixture);
        if (!passes(*collider) || !overlaps(*fixture)) continue;
        if (std::find(found.begin(), found.end(), collider) == found.end()) found.push_back(collider);
    }
    return found;
}

// Whether a query shape placed at `where` overlaps any child of the fixture's shape.
bool ShapeOverlaps(const b2Shape& query, const b2Transform& where, const b2Fixture& fixture) {
    for (int32 child = 0; child < fixture.GetShape()->GetChildCount(); ++child) {
        // Child 0 is enough for the query, as circles and boxes have just one.
        if (b2TestOverlap(&query, 0, fixture.GetShape(), child, where, fixture.GetBody()->GetTransform())) return true;
    }
    return false;
}

}  // namespace

std::vector<Collider2D*> PhysicsWorld2D::OverlapPoint(const Vector2& point, const Filter2D& filter) {
    Rebuild();
    BoundsQuery query;
    b2AABB box;
    // A tiny box around the point is only the coarse search; TestPoint decides. Edges have no
    // inside, so an edge collider is never found here.
    box.lowerBound = b2Vec2(point.x - 0.001f, point.y - 0.001f);
    box.upperBound = b2Vec2(point.x + 0.001f, point.y + 0.001f);
    impl_->world.QueryAABB(&query, box);
    return Matching(
        query.fixtures, [&](const b2Fixture& fixture) { return fixture.TestPoint(ToB2(point)); },
        [&](const Collider2D& collider) { return Passes(collider, filter); });
}

std::vector<Collider2D*> PhysicsWorld2D::OverlapCircle(const Vector2& center, float radius, const Filter2D& filter) {
    // Written as a negation so that a radius that is not a number is refused too.
    if (!(radius >= 0.0f)) {
        Log::Error("PhysicsWorld2D: OverlapCircle needs a radius of 0 or more");
        return {};
    }
    Rebuild();
    b2CircleShape circle;
    circle.m_radius = radius;
    const b2Transform where(ToB2(center), b2Rot(0.0f));
    b2AABB bounds;
    circle.ComputeAABB(&bounds, where, 0);
    BoundsQuery query;
    impl_->world.QueryAABB(&query, bounds);
    return Matching(
        query.fixtures, [&](const b2Fixture& fixture) { return ShapeOverlaps(circle, where, fixture); },
        [&](const Collider2D& collider) { return Passes(collider, filter); });
}

std::vector<Collider2D*> PhysicsWorld2D::OverlapBox(const Vector2& center, const Vector2& size, float angle, const Filter2D& filter) {
    if (!(size.x > 0.0f && size.y > 0.0f)) {
        Log::Error("PhysicsWorld2D: OverlapBox needs a size above 0");
        return {};
    }
    Rebuild();
    b2PolygonShape box;
    box.SetAsBox(size.x * 0.5f, size.y * 0.5f);
    const b2Transform where(ToB2(center), b2Rot(angle * kDegToRad));
    b2AABB bounds;
    // The bounds enclose the turned box, so they can be larger than its size: a box of 2 by 2 at
    // 45 degrees reaches about 1.41 each way. The exact test afterwards drops what only touches
    // the corners of these bounds.
    box.ComputeAABB(&bounds, where, 0);
    BoundsQuery query;
    impl_->world.QueryAABB(&query, bounds);
    return Matching(
        query.fixtures, [&](const b2Fixture& fixture) { return ShapeOverlaps(box, where, fixture); },
        [&](const Collider2D& collider) { return Passes(collider, filter); });
}

}  // namespace engine
