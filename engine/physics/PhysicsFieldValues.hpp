#pragma once

#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/packs/TemplateDefinition.hpp"
#include "engine/physics/Collider.hpp"

#include <optional>
#include <string>
#include <vector>

namespace engine {

// The template forms of the physics components' structured fields, read from a template
// value: nothing, with `error` saying what was wanted, when the value has another shape.
std::optional<Vector2> ReadVector2(const TemplateValue& value, std::string& error);      // [x, y]
std::optional<Vector3> ReadVector3(const TemplateValue& value, std::string& error);      // [x, y, z]
std::optional<std::vector<Vector2>> ReadPoints(const TemplateValue& value, std::string& error);  // [[x, y], ...]
std::optional<PhysicsMaterial> ReadMaterial(const TemplateValue& value, std::string& error);     // {"friction", "bounciness"}

}  // namespace engine
