/*
 * Makes AdsManagerScript usable from Lua: a constant table pairs each script-visible name with a
 * native member, and the opener registers that table on a state.
 */
#include "engine/lua/Binder.hpp"
#include "nativebridge/AdsManagerScript.hpp"
#include "scripthost/ProgramBindings.hpp"

namespace hub {

using namespace engine::lua;

namespace {

using Self = AdsManagerScript;

// New lets scripts build their own instance, and the other entries are called on it. End() closes
// the list, so new entries go above it.
constexpr Member kMembers[] = {
    New<MakeShared<Self>>(),
    Method<&Self::SetGameObjectName>("SetGameObjectName"),
    Method<&Self::ShowAd>("ShowAd"),
    Method<&Self::RemoveAd>("RemoveAd"),
    Method<&Self::SetPosition>("SetPosition"),
    Method<&Self::GetBannerSize>("GetBannerSize"),
    Method<&Self::VexaIsReady>("VexaIsReady"),
    Method<&Self::CanShowAdOnResume>("CanShowAdOnResume"),
    Method<&Self::StartAdsRequests>("StartAdsRequests"),
    Method<&Self::StopAdsRequests>("StopAdsRequests"),
    End(),
};

}  // namespace

void OpenAdsManagerScript(LuaState& lua) { RegisterClass<Self>(lua, "", "AdsManagerScript", kMembers); }

}  // namespace hub
