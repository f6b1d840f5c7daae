/*
 * Binds the structured fields of the physics components to readers that parse a template value.
 * Each line of the table pairs a type and field name with a reader from PhysicsFieldValues and
 * with a setter. When a template is applied, the value runs through the reader first, and the
 * component is touched only if the reading succeeded. Plain numbers and flags don't pass through
 * here; they are registered in PhysicsTypes.cpp.
 */
#include "engine/physics/PhysicsTemplateFields.hpp"

#include "engine/packs/TemplateFields.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/EdgeCollider2D.hpp"
#include "engine/physics/Joint.hpp"
#include "engine/physics/Joint2D.hpp"
#include "engine/physics/PhysicsFieldValues.hpp"
#include "engine/physics/PolygonCollider2D.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/Rigidbody2D.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

namespace {

// Binds `field` of `typeName` (and of the types below it) through `read`, handing what it read
// to `set`; null leaves the field as it is.
template <class T, class V>
void Bind(const char* typeName, const char* field, std::optional<V> (*read)(const TemplateValue&, std::string&),
          std::function<void(T&, V)> set) {
    // The lambda outlives this call, so it holds copies of the reader and the setter. The cast
    // below is unchecked: `typeName` must name T or a type derived from it.
    TemplateFields::Register(typeName, field, [read, set](Component& component, const TemplateValue& value, std::string& error) {
        if (value.kind == TemplateValue::Kind::Nil) return true;
        auto read_value = read(value, error);
        // The reader has already filled `error`, and the field keeps its old value.
        if (!read_value) return false;
        set(static_cast<T&>(component), std::move(*read_value));
        return true;
    });
}

// Builds a setter that writes straight into a public member, for fields where storing the value is
// all that is needed.
template <class T, class V>
std::function<void(T&, V)> Member(V T::*member) {
    return [member](T& object, V value) { object.*member = std::move(value); };
}

}  // namespace

void RegisterPhysicsTemplateFields() {
    Bind<Collider, Vector3>("Collider", "center", ReadVector3, Member(&Collider::center));
    Bind<Collider, PhysicsMaterial>("Collider", "material", ReadMaterial, Member(&Collider::material));
    Bind<BoxCollider, Vector3>("BoxCollider", "size", ReadVector3, Member(&BoxCollider::size));
    // Velocity goes through SetVelocity, because the setter also flags the value as set from
    // outside; Rigidbody2D below does the same.
    Bind<Rigidbody, Vector3>("Rigidbody", "velocity", ReadVector3, [](Rigidbody& body, Vector3 v) { body.SetVelocity(v); });
    Bind<Joint, Vector3>("Joint", "anchor", ReadVector3, Member(&Joint::anchor));
    Bind<Joint, Vector3>("Joint", "axis", ReadVector3, Member(&Joint::axis));
    Bind<Collider2D, Vector2>("Collider2D", "offset", ReadVector2, Member(&Collider2D::offset));
    Bind<BoxCollider2D, Vector2>("BoxCollider2D", "size", ReadVector2, Member(&BoxCollider2D::size));
    // The array that was read replaces the whole point list, including the default square, and is
    // not appended to it.
    Bind<PolygonCollider2D, std::vector<Vector2>>("PolygonCollider2D", "points", ReadPoints, Member(&PolygonCollider2D::points));
    Bind<EdgeCollider2D, std::vector<Vector2>>("EdgeCollider2D", "points", ReadPoints, Member(&EdgeCollider2D::points));
    Bind<Rigidbody2D, Vector2>("Rigidbody2D", "velocity", ReadVector2, [](Rigidbody2D& body, Vector2 v) { body.SetVelocity(v); });
    Bind<Joint2D, Vector2>("Joint2D", "anchor", ReadVector2, Member(&Joint2D::anchor));
    Bind<Joint2D, Vector2>("Joint2D", "connectedAnchor", ReadVector2, Member(&Joint2D::connectedAnchor));
}

}  // namespace engine
