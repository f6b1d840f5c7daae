/*
 * Exposes CSV decoding to scripts as a class table holding a constructor and one function.
 */
#include "engine/lua/Binder.hpp"
#include "interaction/CSV.hpp"
#include "interaction/InteractionBindings.hpp"

namespace hub {

using namespace engine::lua;

namespace {

// Gives the binder a single function to point at, since CSV::Decode is overloaded.
std::optional<std::vector<CSV::Row>> Decode(const std::optional<std::string>& text) { return CSV::Decode(text); }

constexpr Member kMembers[] = {
    New<MakeShared<CSV>>(),
    Function<&Decode>("Decode"),
    End(),
};

}  // namespace

void OpenCSV(LuaState& lua) { RegisterClass<CSV>(lua, "PuloUtils", "CSV", kMembers); }

}  // namespace hub
