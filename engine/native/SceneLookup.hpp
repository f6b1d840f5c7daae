#pragma once

#include <string_view>

namespace engine {
class SceneObject;
}

namespace engine::native {

// The root scene object of that name in the loaded scenes or the persistent set (objects
// whose destruction is pending are passed over); null when there is none.
SceneObject* FindRootObject(std::string_view name);

// The scene object of that name anywhere in the loaded scenes or the persistent set: a root
// object first, otherwise the first descendant found. Objects whose destruction is pending
// are passed over; null when there is none.
SceneObject* FindNamedObject(std::string_view name);

}  // namespace engine::native
