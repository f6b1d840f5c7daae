/*
 * Exposes the global manager singleton to Lua: three settings as plain fields, two events, and the
 * static Instance through which scripts reach them.
 */
#include "engine/lua/Binder.hpp"
#include "scripthost/ProgramBindings.hpp"
#include "shell/GlobalManager.hpp"

namespace hub {

using namespace engine::lua;

namespace {

using Self = GlobalManager;

Self* Instance() { return Self::Instance(); }

// The two events are bound with EventField, not Field. There is no New entry, so scripts use the
// object that Instance returns.
constexpr Member kMembers[] = {
    Field<&Self::frameRate>("frameRate"),
    Field<&Self::multiTouchEnabled>("multiTouchEnabled"),
    Field<&Self::resumeShowAd>("resumeShowAd"),
    EventField<&Self::onAppResume>("onAppResume"),
    EventField<&Self::onInterstitialWillShow>("onInterstitialWillShow"),
    StaticProperty<&Instance>("Instance"),
    End(),
};

}  // namespace

void OpenGlobalManager(LuaState& lua) { RegisterClass<Self, engine::Behaviour>(lua, "", "GlobalManager", kMembers); }

}  // namespace hub
