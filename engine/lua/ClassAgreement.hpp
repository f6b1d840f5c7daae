#pragma once

#include <string>
#include <vector>

namespace engine::lua {

// Where the Lua class table and the type registry disagree on a component type: a component
// class registered for Lua without a reflection entry, under another name, or with another
// component base. Types only reflection knows are fine (scripts see them as their nearest
// registered base). One line per disagreement; empty when they agree.
std::vector<std::string> ReflectionDisagreements();

}  // namespace engine::lua
