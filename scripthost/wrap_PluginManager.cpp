/*
 * Opens the plugin hub to scripts: its methods, settings, callbacks and events, and the facades
 * for ads, news, rating, sharing and the like. A script reads the static Instance, then goes on
 * through properties such as adsPlugin to a facade whose own methods are bound elsewhere. Facades
 * are lent, never handed over, so they stay the hub's. Overloaded methods and the picked texture
 * need the adapters below; the rest is bound straight to the C++ members.
 */
#include "engine/lua/Binder.hpp"
#include "engine/render/Texture.hpp"
#include "nativebridge/AdsManagerScript.hpp"
#include "nativebridge/AnalyticsSDKScript.hpp"
#include "nativebridge/InternalSDKManagerScript.hpp"
#include "nativebridge/MoreGameManagerScript.hpp"
#include "nativebridge/NewsBlastScript.hpp"
#include "nativebridge/PluginManager.hpp"
#include "nativebridge/RateToolScript.hpp"
#include "nativebridge/RuntimePermissionScript.hpp"
#include "nativebridge/ShareControllerScript.hpp"
#include "scripthost/ProgramBindings.hpp"

#include <functional>
#include <memory>
#include <string>

namespace hub {

using namespace engine::lua;

namespace {

using Self = PluginManager;
using RewardCallback = std::function<void(const std::string&, int, bool)>;

Self* Instance() { return Self::Instance(); }

// The facades the hub owns; scripts hold them without owning them.
std::shared_ptr<InternalSDKManagerScript> Internal(Self& p) { return Borrowed(p.internalSDk()); }
// Borrowed gives a shared_ptr because the facade classes are bound as shared objects, whose New
// entries use MakeShared; this way scripts treat a lent facade like one they constructed.
std::shared_ptr<AdsManagerScript> Ads(Self& p) { return Borrowed(p.adsPlugin()); }
std::shared_ptr<NewsBlastScript> News(Self& p) { return Borrowed(p.newsBlast()); }
std::shared_ptr<RateToolScript> Rate(Self& p) { return Borrowed(p.rateTool()); }
std::shared_ptr<MoreGameManagerScript> MoreGame(Self& p) { return Borrowed(p.moreGame()); }
std::shared_ptr<ShareControllerScript> Share(Self& p) { return Borrowed(p.sharePlugin()); }
std::shared_ptr<AnalyticsSDKScript> Analytics(Self& p) { return Borrowed(p.analyticsPlugin()); }
// The spelling permissiom is both the hub's accessor and the script property, so the two have to
// change together with the scripts.
std::shared_ptr<RuntimePermissionScript> Permission(Self& p) { return Borrowed(p.permissiom()); }

// A pointer to an overloaded method is ambiguous as a template argument, so each overload gets its
// own function name. The table then joins ShowReward0 and ShowReward1 under one script name, where
// the presence of a callback tells them apart.
bool ShowReward0(Self& p) { return p.ShowRewardAdOrShowCrossIfRewardNotReady(); }
bool ShowReward1(Self& p, RewardCallback callBack) { return p.ShowRewardAdOrShowCrossIfRewardNotReady(std::move(callBack)); }
void ShowInterstitial0(Self& p) { p.ShowInterstitialRewardAd(); }
void ShowInterstitial1(Self& p, std::function<void(bool)> callBack) { p.ShowInterstitialRewardAd(std::move(callBack)); }

// A picked texture is handed to the script and kept until the next pick, so that the script
// may go on using it after its callback returned.
void SetPickTexture(Self& p, std::function<void(engine::Texture*)> callback) {
    // Clearing has to store a really empty function. Wrapped in the lambda below, an empty
    // callback would look set to the hub and throw std::bad_function_call on the next pick.
    if (!callback) {
        p.OnPickTextureFromAlbum = nullptr;
        return;
    }
    p.OnPickTextureFromAlbum = [callback = std::move(callback)](std::unique_ptr<engine::Texture> texture) {
        // The static belongs to the lambda's code, not to one closure, so there is a single slot
        // however often scripts replace the callback. A texture outlives the callback that
        // received it.
        static std::unique_ptr<engine::Texture> lastPicked;
        // Taking over the new texture destroys the previous one: after pick 2, the pointer that
        // pick 1 gave to a script is no longer valid.
        lastPicked = std::move(texture);
        // The script gets a plain pointer while the slot stays the owner; a pick that delivers no
        // texture arrives as null.
        callback(lastPicked.get());
    };
}

// OnPickTextureFromAlbum can only be written, since the hub stores the wrapping lambda and not the
// script's function. A Method entry with two functions is one script method with two signatures.
constexpr Member kMembers[] = {
    Method<&Self::SetLanguage>("SetLanguage"),
    Method<&Self::CanShowAdOnResume>("CanShowAdOnResume"),
    Method<&Self::RateUs>("RateUs"),
    Method<&Self::HasRated>("HasRated"),
    Function<&Self::StartToCheckMicrophone>("StartToCheckMicrophone"),
    Function<&Self::StopCheckingMicrophone>("StopCheckingMicrophone"),
    Method<&Self::AddNetworkCheckCallBack>("AddNetworkCheckCallBack"),
    Method<&Self::AddUserDataCallBack>("AddUserDataCallBack"),
    Method<&ShowReward0, &ShowReward1>("ShowRewardAdOrShowCrossIfRewardNotReady"),
    Method<&ShowInterstitial0, &ShowInterstitial1>("ShowInterstitialRewardAd"),
    Method<&Self::CheckScreenAdIsShowed>("CheckScreenAdIsShowed"),
    Method<&Self::CheckAdIsShowed>("CheckAdIsShowed"),
    Method<&Self::RemoveAllAds>("RemoveAllAds"),
    Method<&Self::RequestPermission>("RequestPermission"),
    Method<&Self::QuitGame>("QuitGame"),
    Field<&Self::supportLocalization>("supportLocalization"),
    Field<&Self::autoShowBanner>("autoShowBanner"),
    Field<&Self::showBannerSceneIdx>("showBannerSceneIdx"),
    Field<&Self::OnBlowFailed>("OnBlowFailed"),
    Field<&Self::OnBlowing>("OnBlowing"),
    Field<&Self::OnBlowSuccessfully>("OnBlowSuccessfully"),
    Field<&Self::OnRestoreUserSuccess>("OnRestoreUserSuccess"),
    Field<&Self::OnRestoreUserFail>("OnRestoreUserFail"),
    Field<&Self::OnAdsRewardAction>("OnAdsRewardAction"),
    Field<&Self::OnInterstitialRewardAction>("OnInterstitialRewardAction"),
    Field<&Self::OnPickImageFromAlbum>("OnPickImageFromAlbum"),
    WriteOnlyProperty<&SetPickTexture>("OnPickTextureFromAlbum"),
    Field<&Self::OnPermissionAction>("OnPermissionAction"),
    Field<&Self::OnUpgradeAction>("OnUpgradeAction"),
    StaticProperty<&Self::netAvailable>("netAvailable"),
    StaticProperty<&Self::isWifi>("isWifi"),
    StaticProperty<&Instance>("Instance"),
    Property<&Self::newsblastIsShow>("newsblastIsShow"),
    Property<&News>("newsBlast"),
    Property<&Self::isShowRate>("isShowRate"),
    Property<&Rate>("rateTool"),
    Property<&MoreGame>("moreGame"),
    Property<&Internal>("internalSDk"),
    Property<&Ads>("adsPlugin"),
    Property<&Share>("sharePlugin"),
    Property<&Analytics>("analyticsPlugin"),
    Property<&Permission>("permissiom"),
    EventField<&Self::OnAdsShowHandler>("OnAdsShowHandler"),
    EventField<&Self::OnAdsShowWithAdIdHandler>("OnAdsShowWithAdIdHandler"),
    EventField<&Self::OnAdsRemoveHandler>("OnAdsRemoveHandler"),
    EventField<&Self::OnAdsWillRemoveHandler>("OnAdsWillRemoveHandler"),
    EventField<&Self::OnAdsRewardHandler>("OnAdsRewardHandler"),
    EventField<&Self::OnAdsShowTimeoutHandler>("OnAdsShowTimeoutHandler"),
    EventField<&Self::OnImageSaveSuccessed>("OnImageSaveSuccessed"),
    EventField<&Self::OnImageSaveFailed>("OnImageSaveFailed"),
    EventField<&Self::OnShareDidSuccessed>("OnShareDidSuccessed"),
    EventField<&Self::OnShareDidFailed>("OnShareDidFailed"),
    End(),
};

}  // namespace

void OpenPluginManager(LuaState& lua) { RegisterClass<Self, engine::Behaviour>(lua, "", "PluginManager", kMembers); }

}  // namespace hub
