#pragma once

namespace engine {

// Lets templates fill the physics components' vector fields (centres, sizes, offsets, anchors,
// velocities, points) and materials, which plain reflected values cannot carry: a vector is an
// array of numbers, [x, y] or [x, y, z]; points an array of such; a material a record
// {"friction": f, "bounciness": b}. Run by RegisterPhysicsTypes.
void RegisterPhysicsTemplateFields();

}  // namespace engine
