/*
 * Binds the analytics bridge for Lua, with an instance that scripts create themselves. Its methods
 * are bound directly except SendEvent, whose argument forms go through three functions that share
 * one script name.
 */
#include "engine/lua/Binder.hpp"
#include "nativebridge/AnalyticsSDKScript.hpp"
#include "scripthost/ProgramBindings.hpp"

#include <map>
#include <string>
#include <string_view>

namespace hub {

using namespace engine::lua;

namespace {

using Self = AnalyticsSDKScript;
using TextMap = std::map<std::string, std::string>;

// SendEvent accepts several argument lists, so a bare member pointer would not say which one is
// meant; each form gets a function with one fixed signature.
void SendLabel(Self& self, std::string_view action, std::string_view label) { self.SendEvent(action, label); }
void SendValue(Self& self, std::string_view category, std::string_view action, std::string_view label,
               std::int64_t value) {
    self.SendEvent(category, action, label, value);
}
void SendMap(Self& self, std::string_view name, const TextMap& data) { self.SendEvent(name, data); }

// Under SendEvent, two strings fit SendLabel, a string and a table fit SendMap, and three strings
// with an integer fit SendValue.
constexpr Member kMembers[] = {
    New<MakeShared<Self>>(),
    Method<&Self::StartSession>("StartSession"),
    Method<&Self::StartAllSessions>("StartAllSessions"),
    Method<&Self::EndSession>("EndSession"),
    Method<&SendLabel, &SendMap, &SendValue>("SendEvent"),
    Method<&Self::SendScreenEvent>("SendScreenEvent"),
    Method<&Self::SendSubAppName>("SendSubAppName"),
    Method<&Self::SetDebugMode>("SetDebugMode"),
    Method<&Self::GetDebugMode>("GetDebugMode"),
    Method<&Self::SetUserProperty>("SetUserProperty"),
    End(),
};

}  // namespace

void OpenAnalyticsSDKScript(LuaState& lua) { RegisterClass<Self>(lua, "", "AnalyticsSDKScript", kMembers); }

}  // namespace hub
