#pragma once

#include "engine/core/Value.hpp"
#include "engine/lua/LuaRef.hpp"

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace hub {

// What the utilities ask of the script runtime. The utilities sit below the script host, so
// the host hands them its calls when it starts; until then there is no runtime to ask.
class ScriptCalls {
public:
    using Results = std::optional<std::vector<engine::lua::LuaValue>>;
    using CollectFunction = std::function<void()>;
    using CallFunction = std::function<Results(std::string_view funcName, std::span<const engine::Value> args)>;

    // Replaces whatever was set before; empty functions take the calls back.
    static void Set(CollectFunction collect, CallFunction call);

    // A full script collection; nothing when no runtime registered.
    static void Collect();
    // The results of the global function of that dotted name; nothing when no runtime registered.
    static Results Call(std::string_view funcName, std::span<const engine::Value> args);
};

}  // namespace hub
