#pragma once

#include <string_view>

namespace engine {
class SceneObject;
}

namespace engine::native {

// The root scene object of that name in the loaded scenes or the persistent set (objects
// whose destruction is pending are passed over); null when there is none.
SceneObject* FindRootObject(std::string_view name);

}  // namespace engine::native
