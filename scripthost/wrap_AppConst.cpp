/*
 * Gives scripts the application constants and the configuration record. The settings of AppConst
 * are bound as static fields, or as static properties where a function supplies the value. Config
 * is registered as a second type because AppConst.config hands one out, and the opener registers
 * it before the class that returns it.
 */
#include "engine/lua/Binder.hpp"
#include "scripthost/ProgramBindings.hpp"
#include "shell/AppConst.hpp"
#include "shell/Config.hpp"

#include <string>

namespace hub {

using namespace engine::lua;

namespace {

using Self = AppConst;

// These wrappers return by value, so the binder sees a std::string or a Config whatever the native
// getter returns.
std::string AndroidLocalPro() { return AppConst::getAndroidLocalPro(); }
std::string IosLocalPro() { return AppConst::getIosLocalPro(); }
// An assignment to a field of the result would change that copy alone; the next read of
// AppConst.config calls this again.
Config CurrentConfig() { return AppConst::config(); }

// config, wrapVersion, resVersion and isPrelaunch have a getter and no setter, unlike the
// StaticField entries, which bind the variable itself.
constexpr Member kMembers[] = {
    New<MakeShared<Self>>(),
    Function<&AndroidLocalPro>("getAndroidLocalPro"),
    Function<&IosLocalPro>("getIosLocalPro"),
    Function<&Self::SetConfig>("SetConfig"),
    Function<&Self::Is64bit>("Is64bit"),
    StaticField<&Self::appKey>("appKey"),
    StaticField<&Self::LuaTempDir>("LuaTempDir"),
    StaticField<&Self::ExtName>("ExtName"),
    StaticField<&Self::AssetDir>("AssetDir"),
    StaticField<&Self::UpdateMode>("UpdateMode"),
    StaticField<&Self::DebugMode>("DebugMode"),
    StaticProperty<&CurrentConfig>("config"),
    StaticProperty<&Self::wrapVersion>("wrapVersion"),
    StaticProperty<&Self::resVersion>("resVersion"),
    StaticProperty<&Self::isPrelaunch>("isPrelaunch"),
    StaticField<&Self::LuaBundleMode>("LuaBundleMode"),
    StaticField<&Self::LuaByteMode>("LuaByteMode"),
    End(),
};

// The configuration record scripts read through AppConst.config (a copy).
constexpr Member kConfig[] = {
    Field<&Config::wrapVersion>("wrapVersion"),
    Field<&Config::resVersion>("resVersion"),
    Field<&Config::prelaunch>("prelaunch"),
    Field<&Config::testLocalUrl>("testLocalUrl"),
    Field<&Config::iosLocalPro>("iosLocalPro"),
    Field<&Config::androidLocalPro>("androidLocalPro"),
    Field<&Config::subappName>("subappName"),
    End(),
};

}  // namespace

void OpenAppConst(LuaState& lua) {
    // The table has no New entry: scripts obtain a Config from AppConst.config.
    RegisterHiddenClass<Config>(lua, "Hostkit.Config", kConfig);
    RegisterClass<Self>(lua, "Hostkit", "AppConst", kMembers);
}

}  // namespace hub
