#pragma once

#include "engine/core/Value.hpp"

#include <span>
#include <string_view>

namespace engine {

class SceneObject;

// Calls the method of that name, with these arguments, on every component of the object whose
// registered type has one (the script-bound render component registers them all). Each call is
// guarded. Returns how many components received it.
int SendRenderMessage(SceneObject& object, std::string_view method, std::span<const Value> arguments = {});
// Whether any component of the object receives the method.
bool ReceivesRenderMessage(const SceneObject& object, std::string_view method);

}  // namespace engine
