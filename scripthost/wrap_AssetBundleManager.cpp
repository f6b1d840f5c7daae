/*
 * Exposes the asset bundle manager singleton to Lua. LoadAsset and DisposeAll can each be called
 * with or without a last argument, so each is bound as a pair of functions under one name, told
 * apart by the number of arguments in the script call.
 */
#include "assets/AssetBundleManager.hpp"
#include "engine/lua/Binder.hpp"
#include "scripthost/ProgramBindings.hpp"

#include <string>
#include <vector>

namespace hub {

using namespace engine::lua;

namespace {

using Self = AssetBundleManager;

Self* Instance() { return Self::Instance(); }
bool IsInited() { return Self::IsInited(); }
// Leaves the failure callback out instead of passing an empty one, so the manager decides what its
// absence means.
void Load2(Self& m, const std::string& url, Self::LoadedCallback done) { m.LoadAsset(url, std::move(done)); }
void Load3(Self& m, const std::string& url, Self::LoadedCallback done, Self::FailedCallback failed) {
    m.LoadAsset(url, std::move(done), std::move(failed));
}
void DisposeAll0(Self& m) { m.DisposeAll(); }
// The list names the bundles to keep; DisposeAll0 passes none at all.
void DisposeAllBut(Self& m, const std::vector<std::string>& excludes) { m.DisposeAll(excludes); }

// There is no New entry: scripts work on the object that Instance returns.
constexpr Member kMembers[] = {
    Function<&IsInited>("IsInited"),
    Method<&Self::GetDependBundles>("GetDependBundles"),
    Method<&Self::LoadAssetBundleManifest>("LoadAssetBundleManifest"),
    Method<&Load2, &Load3>("LoadAsset"),
    Method<&Self::GetAssetBundle>("GetAssetBundle"),
    Method<&Self::DisposeAsset>("DisposeAsset"),
    Method<&DisposeAll0, &DisposeAllBut>("DisposeAll"),
    Field<&Self::disposeAssetsOnSceneLoad>("disposeAssetsOnSceneLoad"),
    Field<&Self::maxLoadingCount>("maxLoadingCount"),
    Field<&Self::debug>("debug"),
    StaticProperty<&Instance>("Instance"),
    End(),
};

}  // namespace

void OpenAssetBundleManager(LuaState& lua) {
    RegisterClass<Self, engine::Behaviour>(lua, "Hostkit", "AssetBundleManager", kMembers);
}

}  // namespace hub
