/*
 * Declares the singleton through which game code reaches the native services and hears back from
 * them. Requests leave through eight facades that the manager owns and creates on demand. Answers
 * arrive as calls on the handler methods, mostly carrying a text or JSON string, and the program
 * learns of them through the callbacks and events it has set beforehand. Some handlers only flip a
 * flag, such as the rating-page and news flags, which a getter then reports.
 */
#pragma once

#include "engine/core/Event.hpp"
#include "engine/core/ManagerSingleton.hpp"
#include "engine/core/Routine.hpp"
#include "nativebridge/AdsManagerScript.hpp"
#include "nativebridge/AnalyticsSDKScript.hpp"
#include "nativebridge/InternalSDKManagerScript.hpp"
#include "nativebridge/MoreGameManagerScript.hpp"
#include "nativebridge/NewsBlastScript.hpp"
#include "nativebridge/RateToolScript.hpp"
#include "nativebridge/RuntimePermissionScript.hpp"
#include "nativebridge/ShareControllerScript.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
// A forward declaration is enough to name the type in a callback signature. Code that uses or
// destroys a texture must include the full definition.
class Texture;
}

namespace hub {

// The one entry point of the native bridge, on the persistent object "[PluginManager]" that
// the native services send their callback messages to. It owns the service facades, the texts
// of its own alerts and the program's callbacks for the device's answers.
class PluginManager : public engine::ManagerSingleton<PluginManager> {
public:
    static constexpr std::string_view kClassName = "PluginManager";
    static constexpr std::string_view kObjectName = "[PluginManager]";
    static constexpr std::string_view AdUnlockNoNetwork = "Ad_Unlock_NoNetwork";
    static constexpr std::string_view AdLoadProblem = "Ads_loading_problem";
    // The permission handlers receive their code as text while this constant is an int, so one
    // side has to be converted before they can be compared: 100 against "100".
    static constexpr int kStoragePermissionRequestCode = 100;
    static constexpr double kRewardBlockSeconds = 1.0;

    // Unscoped, so the values are reached as PluginManager::RequestRewardAdStatusNone and convert
    // to int without a cast. The numbers are written out, so a new value can be added without
    // shifting the others.
    enum RequestRewardAdStatus {
        RequestRewardAdStatusNone = 0,
        RequestRewardAdStatusRewarding = 1,
        RequestRewardAdStatusCrossing = 2,
        RequestRewardAdStatusFailed = 3,
        RequestInterstitialReward = 4,
    };

    using TextCallback = std::function<void(const std::string&)>;
    using TextureCallback = std::function<void(std::unique_ptr<engine::Texture>)>;

    // Settings.
    bool supportLocalization = false;
    std::string english;  // table text; empty: the resource "pluginmanager_en"
    std::string chinese;  // table text; empty: the resource "pluginmanager_zh"
    bool autoShowBanner = true;
    int showBannerSceneIdx = 1;

    // Program callbacks, each called only when set.
    TextCallback OnRestoreUserSuccess;
    // The text is passed by reference, so a callback that needs it after returning must copy it.
    TextCallback OnRestoreUserFail;
    std::function<void(int)> OnBlowing;
    std::function<void()> OnBlowSuccessfully;
    TextCallback OnBlowFailed;
    TextCallback OnPickImageFromAlbum;
    // The texture is handed over by unique_ptr: the callback becomes its owner, and the texture is
    // destroyed when the callback returns unless it has been moved elsewhere.
    TextureCallback OnPickTextureFromAlbum;
    // A std::function field holds a single target, so assigning a new one replaces the callback
    // set before it.
    std::function<void(bool, const std::string&)> OnPermissionAction;
    std::function<void(bool)> OnUpgradeAction;
    engine::Event<> OnImageSaveSuccessed;
    engine::Event<> OnImageSaveFailed;
    engine::Event<> OnShareDidSuccessed;
    engine::Event<> OnShareDidFailed;
    std::function<void(const std::string&, int, bool)> OnAdsRewardAction;
    engine::Event<AdType> OnAdsShowHandler;
    engine::Event<AdType, const std::string&> OnAdsShowWithAdIdHandler;
    engine::Event<AdType> OnAdsWillRemoveHandler;
    engine::Event<AdType> OnAdsRemoveHandler;
    engine::Event<AdType> OnAdsShowTimeoutHandler;
    std::function<void(bool)> OnInterstitialRewardAction;
    engine::Event<const std::string&, int, bool> OnAdsRewardHandler;

    static void RegisterType();

    // Facades, created on first use.
    InternalSDKManagerScript& internalSDk();
    // The accessors return references, so callers have no null case to handle; the object itself
    // stays owned by the manager.
    AdsManagerScript& adsPlugin();
    // Registers nothing: each more-games button registers itself.
    MoreGameManagerScript& moreGame();
    NewsBlastScript& newsBlast();
    RateToolScript& rateTool();
    ShareControllerScript& sharePlugin();
    AnalyticsSDKScript& analyticsPlugin();
    RuntimePermissionScript& permissiom();

    // Full-screen advertisements on screen, from "OnAdsExpanded" and "OnAdsCollapsed".
    bool CanShowAdOnResume() { return adsPlugin().CanShowAdOnResume(); }
    // Const, unlike CanShowAdOnResume, which goes through adsPlugin() and may therefore create the
    // facade as a side effect.
    bool CheckScreenAdIsShowed() const;
    bool CheckAdIsShowed(AdType type) const;
    void RemoveAllAds();
    // Shows a rewarded video; false (with the localised alert) when none can be shown.
    bool ShowRewardAdOrShowCrossIfRewardNotReady(std::function<void(const std::string&, int, bool)> callBack = {});
    // Shows an interstitial as a reward; callBack(true) when it has been closed.
    void ShowInterstitialRewardAd(std::function<void(bool)> callBack = {});
    // RequestRewardAdStatusNone until a request changes it.
    RequestRewardAdStatus RewardStatus() const { return _requestingRewardAdStatus; }
    // Set by whoever owns game audio: called with true when a full-screen advertisement comes
    // up and with false when it goes.
    static void SetGameAudioPause(std::function<void(bool paused)> pause);

    void NotifyVexaIsReady();
    void AddNetworkCheckCallBack(TextCallback callback);
    void AddUserDataCallBack(TextCallback callback);
    // Static, like isWifi, so it can be asked without holding the manager instance.
    static bool netAvailable();
    static bool isWifi();

    void SetLanguage(std::string_view lang);
    // Returns its own copy of the text, so a later change of language does not alter a string the
    // caller already has.
    std::string GetLocalization(std::string_view key);
    // Returns a reference to the member, so the caller sees later changes through it; copy the
    // string to remember the earlier language.
    const std::string& CurrentLanguage() const { return _currentLang; }

    static void StartToCheckMicrophone();
    static void StopCheckingMicrophone();
    void RequestPermission();
    void RateUs();
    bool HasRated();
    void QuitGame();
    // True from willShowStoreProductViewController until dismissedStoreProductViewController, and
    // false before the first of these messages.
    bool isShowRate() const { return m_isShowRate; }
    // NBViewDidShow raises this flag, and three different messages lower it: not shown, cancelled
    // and confirmed.
    bool newsblastIsShow() const { return m_newsblastIsShow; }

    // Callback messages from the device.
    void OnNetworkIsReady(std::string text);
    void OnUserDataIsReady(std::string text);
    void OnRestoreUserDataSuccessfully(std::string text);
    void OnRestoreUserDataFailed(std::string text);
    void MicrophoneStatusInfo(std::string json);
    void OnPickImageFinished(std::string json);
    void OnShareSuccessed(std::string text);
    void OnShareFailed(std::string text);
    void OnSaveImageSuccessed(std::string text);
    void OnSaveImageFailed(std::string text);
    void OnNeedUpgradeVersion(std::string text);
    void onPermissionGranted(std::string code);
    void onPermissionDenied(std::string code);
    void willShowStoreProductViewController() { m_isShowRate = true; }
    void dismissedStoreProductViewController() { m_isShowRate = false; }
    void NBViewDidShow() { m_newsblastIsShow = true; }
    // Also correct when the view never came up: clearing a flag that is already false changes
    // nothing.
    void NBViewDidNotShow() { m_newsblastIsShow = false; }
    void NBViewDidClickCancel() { m_newsblastIsShow = false; }
    void viewDidClickOK() { m_newsblastIsShow = false; }
    void OnAdsExpanded(std::string json);
    void OnAdsCollapsed(std::string json);
    void OnAdsLoaded(std::string json);
    void OnAdsWillCollapse(std::string json);
    // The message is accepted and its text dropped; a click changes no state here.
    void OnAdsClicked(std::string) {}
    void OnRewarded(std::string json);
    void OnAdsFailed(std::string json);

protected:
    void OnManagerCreate() override;

private:
    void LoadLocalization(const std::string& field, std::string_view resource);
    void DeliverPickedTexture(const std::string& path);

    std::map<std::string, std::string> _localization;
    std::string _currentLang;
    bool m_newsblastIsShow = false;
    bool m_isShowRate = false;
    // One slot each, and empty until a callback is added. Calling an empty std::function throws
    // std::bad_function_call, so test the slot before the call.
    TextCallback _OnNetworkSuccess;
    TextCallback _OnUserSuccess;

    void PauseGameAudio(bool paused);
    engine::Routine RequestRewardBlock();
    engine::Routine BannerRoutine();
    engine::Routine TestShowInterstitial();
    void StopInterstitialRetry();
    void ShowAlert(std::string_view key);

    RequestRewardAdStatus _requestingRewardAdStatus = RequestRewardAdStatusNone;
    bool _isCanRequestingReward = true;
    // An empty optional means that no routine handle is held.
    std::optional<engine::RoutineHandle> m_TestShowInterstitial;

    // operator[] would insert a missing type with the value false and cannot be used from the
    // const checks; find tells "never recorded" from "recorded as not shown".
    std::map<AdType, bool> m_adsShowedKV;
    // A null pointer marks a facade that has not been created yet. Members are destroyed in
    // reverse order of declaration, so permission_ goes first and internal_ goes last among these
    // eight.
    std::unique_ptr<InternalSDKManagerScript> internal_;
    std::unique_ptr<AdsManagerScript> ads_;
    std::unique_ptr<MoreGameManagerScript> moreGame_;
    std::unique_ptr<NewsBlastScript> newsBlast_;
    std::unique_ptr<RateToolScript> rateTool_;
    std::unique_ptr<ShareControllerScript> share_;
    std::unique_ptr<AnalyticsSDKScript> analytics_;
    std::unique_ptr<RuntimePermissionScript> permission_;
};

}  // namespace hub
