/*
 * Links the game with the native SDKs: requests go out through wrappers made on first use, and
 * answers come back as named text messages bound to methods in RegisterType. Apart from the
 * moreGame and analytics ones, each wrapper is given this scene object's name when it is made. The
 * advertisement messages share two pieces of state: m_adsShowedKV records which types are on
 * screen and so when game audio pauses, and _requestingRewardAdStatus records whether an
 * interstitial is standing for a reward. The outcome of a reward request is therefore settled
 * later, in OnAdsCollapsed, OnAdsFailed or OnRewarded.
 */
#include "nativebridge/PluginManager.hpp"

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/native/NativeCalls.hpp"
#include "engine/packs/BuiltinResources.hpp"
#include "engine/packs/TextAsset.hpp"
#include "engine/render/Texture.hpp"
#include "nativebridge/AndroidHelper.hpp"
#include "nativebridge/CallbackPayloads.hpp"
#include "nativebridge/DevicePlatform.hpp"
#include "nativebridge/LocalizationTable.hpp"

#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <locale>
#include <vector>

namespace hub {

namespace {

// The hook is a function-local static, so it is constructed at first use whatever the order of
// static initialisation. It is shared by the whole program, not held per manager.
std::function<void(bool)>& GameAudioPause() {
    static std::function<void(bool)> pause;
    return pause;
}

bool IsChinese(std::string_view lang) {
    return lang == "ChineseSimplified" || lang == "ChineseTraditional" || lang == "Chinese";
}

// Each "//" becomes "/", left to right without overlap ("///" gives "//").
std::string ReplaceDoubleSlashes(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size();) {
        const bool pair = path[i] == '/' && i + 1 < path.size() && path[i + 1] == '/';
        out.push_back(path[i]);
        i += pair ? 2 : 1;
    }
    return out;
}

std::vector<std::byte> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    // The extra parentheses keep this from being parsed as a function declaration. The stream
    // yields char, hence the copy into std::byte afterwards.
    std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> bytes(chars.size());
    std::memcpy(bytes.data(), chars.data(), chars.size());
    return bytes;
}

// A handler of the program that throws must not break the callback message that called it.
template <class Call>
void Guarded(std::string_view failureLine, Call&& call) {
    // Only exceptions derived from std::exception end here; other thrown types still reach the
    // caller.
    try {
        call();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(failureLine) + e.what());
    }
}

// Banner and native advertisements are left out, so they neither pause the audio nor clear a
// pending reward status.
bool IsFullScreen(AdType type) {
    return type == AdTypeInterstitialAds || type == AdTypeCrossPromoAds || type == AdTypeRewardedAds;
}

template <class Callback>
void TakeOnce(Callback& slot, const std::string& text) {
    if (!slot) return;
    auto callback = std::move(slot);
    // The slot is emptied before the call, so the callback can register a successor without it
    // being wiped afterwards. The explicit null is needed because a moved-from std::function has
    // an unspecified state.
    slot = nullptr;
    callback(text);
}

}  // namespace

// The static initialiser runs once, so repeated calls register the type a single time. The strings
// are the names under which settings and messages find their members, so they must stay in step
// with the senders even if a C++ member is renamed.
void PluginManager::RegisterType() {
    static const bool done = [] {
        engine::TypeRegistry::Register<PluginManager, engine::Behaviour>(std::string(kClassName))
            .Field("supportLocalization", &PluginManager::supportLocalization)
            .Field("english", &PluginManager::english)
            .Field("chinese", &PluginManager::chinese)
            .Field("autoShowBanner", &PluginManager::autoShowBanner)
            .Field("showBannerSceneIdx", &PluginManager::showBannerSceneIdx)
            .Method("OnNetworkIsReady", &PluginManager::OnNetworkIsReady)
            .Method("OnUserDataIsReady", &PluginManager::OnUserDataIsReady)
            .Method("OnRestoreUserDataSuccessfully", &PluginManager::OnRestoreUserDataSuccessfully)
            .Method("OnRestoreUserDataFailed", &PluginManager::OnRestoreUserDataFailed)
            .Method("MicrophoneStatusInfo", &PluginManager::MicrophoneStatusInfo)
            .Method("OnPickImageFinished", &PluginManager::OnPickImageFinished)
            .Method("OnShareSuccessed", &PluginManager::OnShareSuccessed)
            .Method("OnShareFailed", &PluginManager::OnShareFailed)
            .Method("OnSaveImageSuccessed", &PluginManager::OnSaveImageSuccessed)
            .Method("OnSaveImageFailed", &PluginManager::OnSaveImageFailed)
            .Method("OnNeedUpgradeVersion", &PluginManager::OnNeedUpgradeVersion)
            .Method("onPermissionGranted", &PluginManager::onPermissionGranted)
            .Method("onPermissionDenied", &PluginManager::onPermissionDenied)
            .Method("willShowStoreProductViewController", &PluginManager::willShowStoreProductViewController)
            .Method("dismissedStoreProductViewController", &PluginManager::dismissedStoreProductViewController)
            .Method("NBViewDidShow", &PluginManager::NBViewDidShow)
            .Method("NBViewDidNotShow", &PluginManager::NBViewDidNotShow)
            .Method("NBViewDidClickCancel", &PluginManager::NBViewDidClickCancel)
            .Method("viewDidClickOK", &PluginManager::viewDidClickOK)
            .Method("OnAdsExpanded", &PluginManager::OnAdsExpanded)
            .Method("OnAdsCollapsed", &PluginManager::OnAdsCollapsed)
            .Method("OnAdsLoaded", &PluginManager::OnAdsLoaded)
            .Method("OnAdsWillCollapse", &PluginManager::OnAdsWillCollapse)
            .Method("OnAdsClicked", &PluginManager::OnAdsClicked)
            .Method("OnRewarded", &PluginManager::OnRewarded)
            .Method("OnAdsFailed", &PluginManager::OnAdsFailed);
        return true;
    }();
    (void)done;
}

namespace {
// The comma expression runs the registration during static initialisation; the constant itself is
// never read.
[[maybe_unused]] const bool kRegisteredAtStart = (PluginManager::RegisterType(), true);
}  // namespace

void PluginManager::OnManagerCreate() {
    if (autoShowBanner) StartRoutine(BannerRoutine());
    // Called for its side effect: the wrapper is made at start and the native side learns this
    // object's name before any request is sent through it.
    if (IsDevicePlatform()) internalSDk();
    // The classic locale makes later number formatting and parsing use a decimal point whatever
    // the device's language settings.
    std::locale::global(std::locale::classic());
}

// The wrapper is made on first use and told the object's name just once, so renaming the scene
// object later is not passed on. The other accessors that send a name follow the same pattern.
AdsManagerScript& PluginManager::adsPlugin() {
    if (!ads_) {
        ads_ = std::make_unique<AdsManagerScript>();
        ads_->SetGameObjectName(GetSceneObject().Name());
    }
    return *ads_;
}

InternalSDKManagerScript& PluginManager::internalSDk() {
    if (!internal_) {
        internal_ = std::make_unique<InternalSDKManagerScript>();
        internal_->setGameObjectNameForInternal(GetSceneObject().Name());
    }
    return *internal_;
}

NewsBlastScript& PluginManager::newsBlast() {
    if (!newsBlast_) {
        newsBlast_ = std::make_unique<NewsBlastScript>();
        newsBlast_->SetGameObjectNameForNB(GetSceneObject().Name());
    }
    return *newsBlast_;
}

RateToolScript& PluginManager::rateTool() {
    if (!rateTool_) {
        rateTool_ = std::make_unique<RateToolScript>();
        rateTool_->SetGameObjectNameForRT(GetSceneObject().Name());
    }
    return *rateTool_;
}

ShareControllerScript& PluginManager::sharePlugin() {
    if (!share_) {
        share_ = std::make_unique<ShareControllerScript>();
        share_->SetGameObjectNameForShare(GetSceneObject().Name());
    }
    return *share_;
}

// No object name is sent here, since MoreGameButton is the target of the cross-promotion messages.
MoreGameManagerScript& PluginManager::moreGame() {
    if (!moreGame_) moreGame_ = std::make_unique<MoreGameManagerScript>();
    return *moreGame_;
}

AnalyticsSDKScript& PluginManager::analyticsPlugin() {
    if (!analytics_) analytics_ = std::make_unique<AnalyticsSDKScript>();
    return *analytics_;
}

RuntimePermissionScript& PluginManager::permissiom() {
    if (!permission_) {
        permission_ = std::make_unique<RuntimePermissionScript>();
        permission_->setGameObjectName(GetSceneObject().Name());
    }
    return *permission_;
}

void PluginManager::NotifyVexaIsReady() {
    try {
        // The ads wrapper must exist first, so that the native side knows which object to answer
        // before it is told to go ahead.
        adsPlugin();
        engine::native::ScopedRef utility = AndroidHelper::getSdkUtilityObject();
        engine::native::CallVoid(utility.Get(), "vexaIsReady");
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Something is wrong while atempt to notify vexa is ready ") + e.what());
    }
}

// The callback is stored before the native side is notified, because an answer that found the slot
// empty would be dropped. A callback still waiting from an earlier call is replaced.
void PluginManager::AddNetworkCheckCallBack(TextCallback callback) {
    _OnNetworkSuccess = std::move(callback);
    NotifyVexaIsReady();
}

void PluginManager::AddUserDataCallBack(TextCallback callback) { _OnUserSuccess = std::move(callback); }

bool PluginManager::netAvailable() {
    return engine::Application::Reachability() != engine::InternetReachability::None;
}

bool PluginManager::isWifi() {
    return engine::Application::Reachability() == engine::InternetReachability::LocalNetwork;
}

void PluginManager::SetLanguage(std::string_view lang) {
    // Repeating the current language keeps the loaded table, while an empty name always goes
    // through a full load.
    if (!lang.empty() && lang == _currentLang) return;
    _localization.clear();
    _currentLang = std::string(lang);
    // The three Chinese names select the Chinese table; any other name, "French" for instance,
    // falls to English.
    if (IsChinese(lang)) {
        internalSDk().setLanguage("zh");
        LoadLocalization(chinese, "pluginmanager_zh");
    } else {
        internalSDk().setLanguage("en");
        LoadLocalization(english, "pluginmanager_en");
    }
}

// Text in the field wins over the packaged resource, even if it parses to no entries. When the
// resource is missing too, the table stays empty because SetLanguage has already cleared it.
void PluginManager::LoadLocalization(const std::string& field, std::string_view resource) {
    if (!field.empty()) {
        _localization = LocalizationTable::Parse(field);
        return;
    }
    if (auto* asset = engine::BuiltinResources::Load<engine::TextAsset>(resource)) {
        _localization = LocalizationTable::Parse(asset->Text());
    }
}

// The first lookup loads a table by itself, so calling SetLanguage beforehand is optional. An
// unknown key gives "" and not the key.
std::string PluginManager::GetLocalization(std::string_view key) {
    if (_localization.empty()) {
        SetLanguage(supportLocalization ? engine::Application::SystemLanguage() : std::string("English"));
    }
    auto it = _localization.find(std::string(key));
    return it == _localization.end() ? std::string() : it->second;
}

void PluginManager::StartToCheckMicrophone() { Instance()->internalSDk().startToCheckMicrophone(); }
void PluginManager::StopCheckingMicrophone() { Instance()->internalSDk().stopCheckingMicrophone(); }

// No result is returned here; the answer reaches OnPermissionAction through onPermissionGranted or
// onPermissionDenied.
void PluginManager::RequestPermission() {
    permissiom().requestRuntimePermissions(kStoragePermissionRequestCode, PERMISSION::kWriteExternalStorage);
}

void PluginManager::RateUs() { internalSDk().rateUs(); }
bool PluginManager::HasRated() { return rateTool().HasRated(); }

void PluginManager::QuitGame() {
    engine::native::ScopedRef activity = AndroidHelper::getObj();
    engine::native::CallVoid(activity.Get(), "quitGame");
}

void PluginManager::OnNetworkIsReady(std::string text) { TakeOnce(_OnNetworkSuccess, text); }
void PluginManager::OnUserDataIsReady(std::string text) { TakeOnce(_OnUserSuccess, text); }

// Unlike the network and user data callbacks, this one is kept after use, so each further restore
// message calls it again.
void PluginManager::OnRestoreUserDataSuccessfully(std::string text) {
    if (OnRestoreUserSuccess) OnRestoreUserSuccess(text);
}

void PluginManager::OnRestoreUserDataFailed(std::string text) {
    if (OnRestoreUserFail) OnRestoreUserFail(text);
}

// "OK" reports the current volume and listening goes on, "BLOWED" reports success, and any other
// non-empty state counts as a failure. A message without a state is only logged.
void PluginManager::MicrophoneStatusInfo(std::string json) {
    engine::Log::Info("PluginManager>>MicrophoneStatusInfo: " + json);
    const MicrophoneStatus info = CallbackPayloads::ReadMicrophoneStatus(json);
    engine::Log::Info("PluginManager>>info.volume: " + std::to_string(info.volume));
    if (info.state.empty()) return;
    engine::Log::Info("PluginManager>>info.state: " + info.state);
    if (info.state == "OK") {
        if (OnBlowing) OnBlowing(info.volume);
    } else if (info.state == "BLOWED") {
        if (OnBlowSuccessfully) OnBlowSuccessfully();
    } else {
        engine::Log::Info("PluginManager>>info.error: " + info.error);
        // Listening stops before the failure is reported, so a handler that starts it again is not
        // cut off straight away.
        StopCheckingMicrophone();
        if (OnBlowFailed) OnBlowFailed(info.error);
    }
}

// An empty payload reaches only the texture callback, as a null texture; the path callback hears
// nothing.
void PluginManager::OnPickImageFinished(std::string json) {
    if (json.empty()) {
        if (OnPickTextureFromAlbum) OnPickTextureFromAlbum(nullptr);
        return;
    }
    const std::string path = ReplaceDoubleSlashes(CallbackPayloads::ReadPickImageFinished(json).path);
    if (OnPickImageFromAlbum) OnPickImageFromAlbum(path);
    // The file is read and decoded only when someone wants the texture. With both callbacks set,
    // the path is delivered first.
    if (OnPickTextureFromAlbum) DeliverPickedTexture(path);
}

// A file that cannot be read and a picture that cannot be decoded both end as a null texture, so
// the callback gets exactly one call either way. Ownership of the texture passes to it.
void PluginManager::DeliverPickedTexture(const std::string& path) {
    std::unique_ptr<engine::Texture> texture;
    try {
        const auto bytes = ReadWholeFile(path);
        texture = std::make_unique<engine::Texture>("picked", 2, 2);
        std::string error;
        if (!texture->LoadImage(bytes, &error)) throw std::runtime_error(error);
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("PluginManager>>picked picture unusable: ") + e.what());
        // The texture already exists when LoadImage fails, so without this reset an undecoded
        // picture would be delivered.
        texture.reset();
    }
    // This call stays outside the try block, so an exception from the callback is not mistaken for
    // an unusable picture.
    OnPickTextureFromAlbum(std::move(texture));
}

void PluginManager::SetGameAudioPause(std::function<void(bool)> pause) { GameAudioPause() = std::move(pause); }

void PluginManager::PauseGameAudio(bool paused) {
    if (GameAudioPause()) GameAudioPause()(paused);
}

// A visible banner does not count: with the banner shown and the interstitial closed the answer is
// false. A visible native advertisement does count.
bool PluginManager::CheckScreenAdIsShowed() const {
    for (const auto& [type, shown] : m_adsShowedKV) {
        if (type != AdTypeBannerAds && shown) return true;
    }
    return false;
}

bool PluginManager::CheckAdIsShowed(AdType type) const {
    // Using find keeps the query from adding entries; a type that has never expanded counts as not
    // shown.
    auto it = m_adsShowedKV.find(type);
    return it != m_adsShowedKV.end() && it->second;
}

void PluginManager::RemoveAllAds() {
    for (auto type : {AdTypeBannerAds, AdTypeCrossPromoAds, AdTypeInterstitialAds, AdTypeNativeAds, AdTypeRewardedAds}) {
        adsPlugin().RemoveAd(type);
    }
}

// Reopens reward requests after a fixed time, however the request ended. The flag is shared by the
// rewarded and the interstitial path, so a request on one also blocks the other.
engine::Routine PluginManager::RequestRewardBlock() {
    co_await engine::WaitSeconds(kRewardBlockSeconds);
    _isCanRequestingReward = true;
}

void PluginManager::ShowAlert(std::string_view key) { internalSDk().popAlertDialog(GetLocalization(key)); }

// True means that a rewarded advertisement was accepted for showing, not that a reward was earned.
// A call during the block returns false with no alert, while the other failures show one; callBack
// is not invoked in any of these cases.
bool PluginManager::ShowRewardAdOrShowCrossIfRewardNotReady(std::function<void(const std::string&, int, bool)> callBack) {
    if (!_isCanRequestingReward) return false;
    _isCanRequestingReward = false;
    StartRoutine(RequestRewardBlock());
    std::string_view alert = AdUnlockNoNetwork;
    if (netAvailable()) {
        // Set before ShowAd, so a reward message finds it in place. Passing an empty callback
        // leaves the previous one registered.
        if (callBack) OnAdsRewardAction = std::move(callBack);
        if (adsPlugin().ShowAd(AdTypeRewardedAds)) {
            _requestingRewardAdStatus = RequestRewardAdStatusRewarding;
            engine::Log::Info("PluginManager>>RequestRewardAdStatusRewarding:RequestRewardAdStatusRewarding");
            return true;
        }
        alert = AdLoadProblem;
    }
    ShowAlert(alert);
    return false;
}

// Checks twice a second until the active scene's build index reaches the configured one: with 2,
// scenes 0 and 1 wait and scene 2 gets the banner. The banner is requested once and the result is
// not looked at.
engine::Routine PluginManager::BannerRoutine() {
    while (engine::Player::Current().Scenes().ActiveScene().BuildIndex() < showBannerSceneIdx) {
        co_await engine::WaitSeconds(0.5);
    }
    adsPlugin().ShowAd(AdTypeBannerAds);
}

// A stopped routine never reaches its own cleanup, so the loading view has to be removed here. An
// empty handle means that no retry is running.
void PluginManager::StopInterstitialRetry() {
    if (!m_TestShowInterstitial) return;
    StopRoutine(*m_TestShowInterstitial);
    m_TestShowInterstitial.reset();
    internalSDk().removeLoadingView();
}

// Makes up to five attempts one second apart, so it gives up after about five seconds. Each way
// out of the routine removes the loading view and clears the handle, which marks the retry as
// over.
engine::Routine PluginManager::TestShowInterstitial() {
    internalSDk().showLoadingView();
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Waiting before the first attempt also lets the caller store the routine's handle before
        // this code can clear it.
        co_await engine::WaitSeconds(1.0);
        if (adsPlugin().ShowAd(AdTypeInterstitialAds)) {
            _requestingRewardAdStatus = RequestInterstitialReward;
            internalSDk().removeLoadingView();
            m_TestShowInterstitial.reset();
            co_return;
        }
    }
    internalSDk().removeLoadingView();
    ShowAlert(AdLoadProblem);
    Guarded("PluginManager>>TestShowInterstitialRewardAd 处理有异常:", [&] {
        if (OnInterstitialRewardAction) OnInterstitialRewardAction(false);
    });
    m_TestShowInterstitial.reset();
}

// Offers an interstitial in exchange for a reward. The callback gets true when the advertisement
// closes in OnAdsCollapsed, and false when there is no network or the retries run out. A call
// during the block returns without calling it.
void PluginManager::ShowInterstitialRewardAd(std::function<void(bool)> callBack) {
    if (!_isCanRequestingReward) return;
    _isCanRequestingReward = false;
    StartRoutine(RequestRewardBlock());
    if (!netAvailable()) {
        ShowAlert(AdUnlockNoNetwork);
        Guarded("PluginManager>>ShowInterstitialRewardAd 处理有异常:", [&] {
            if (callBack) callBack(false);
        });
        return;
    }
    if (callBack) OnInterstitialRewardAction = std::move(callBack);
    // Clears what an earlier request left behind, so an interstitial that closes while this one is
    // still retrying does not pay out.
    _requestingRewardAdStatus = RequestRewardAdStatusNone;
    if (adsPlugin().ShowAd(AdTypeInterstitialAds)) {
        _requestingRewardAdStatus = RequestInterstitialReward;
        return;
    }
    // Ends an older retry first, so that one routine at most is asking for interstitials and owns
    // the handle.
    StopInterstitialRetry();
    m_TestShowInterstitial = StartRoutine(TestShowInterstitial());
}

// Reacts to two errors raised while showing; other errors, and messages without an error text,
// return before the timeout handler is invoked. For a rewarded video that fails to play, an
// interstitial is tried instead: if accepted, the status becomes RequestRewardAdStatusCrossing and
// its collapse later grants "RewardCross".
void PluginManager::OnAdsFailed(std::string json) {
    const auto ad = CallbackPayloads::ReadAdClass(json);
    const auto type = static_cast<AdType>(ad.ad_type);
    engine::Log::Info("PluginManager>>OnAdsFailed: " + json + "   curr_status:" + std::to_string(_requestingRewardAdStatus));
    if (ad.error_msg.empty()) return;
    // Read before the entry is set to false, because only an advertisement that was on screen has
    // paused the audio.
    const bool wasShown = CheckAdIsShowed(type);
    if (type == AdTypeRewardedAds && ad.error_msg == "VIDEO_PLAYBACK_ERROR") {
        engine::Log::Info("PluginManager>>Ad Timeout: VIDEO_PLAYBACK_ERROR");
        _requestingRewardAdStatus = RequestRewardAdStatusFailed;
        if (wasShown) PauseGameAudio(false);
        m_adsShowedKV[type] = false;
        if (adsPlugin().ShowAd(AdTypeInterstitialAds)) _requestingRewardAdStatus = RequestRewardAdStatusCrossing;
        else ShowAlert(AdLoadProblem);
    } else if ((type == AdTypeInterstitialAds || type == AdTypeCrossPromoAds) && ad.error_msg == "INTERSTITIAL_SHOWING_ERROR") {
        engine::Log::Info("PluginManager>>Ad Timeout: INTERSTITIAL_SHOWING_ERROR");
        // The player is alerted only when a reward depended on this advertisement; an ordinary
        // interstitial fails without one. The test must come before the status is overwritten.
        if (_requestingRewardAdStatus == RequestInterstitialReward || _requestingRewardAdStatus == RequestRewardAdStatusCrossing) {
            ShowAlert(AdLoadProblem);
        }
        _requestingRewardAdStatus = RequestRewardAdStatusFailed;
        if (wasShown) PauseGameAudio(false);
        m_adsShowedKV[type] = false;
    } else {
        return;
    }
    Guarded("PluginManager>>OnAdsShowTimeoutHandler 处理有异常:", [&] { OnAdsShowTimeoutHandler.Invoke(type); });
}

void PluginManager::OnAdsLoaded(std::string json) { engine::Log::Info("PluginManager>>OnAdsLoaded: " + json); }

void PluginManager::OnAdsWillCollapse(std::string json) {
    engine::Log::Info("PluginManager>>OnAdsWillCollapse: " + json);
    const auto type = static_cast<AdType>(CallbackPayloads::ReadAdClass(json).ad_type);
    // OnAdsCollapsed invokes the same handler, so listeners can hear it twice for one
    // advertisement.
    Guarded("PluginManager>>OnAdsWillRemoveHandler 处理有异常:", [&] { OnAdsWillRemoveHandler.Invoke(type); });
}

void PluginManager::OnAdsExpanded(std::string json) {
    const auto ad = CallbackPayloads::ReadAdClass(json);
    const auto type = static_cast<AdType>(ad.ad_type);
    // Once a full-screen advertisement is up, a pending retry must not request another on top of
    // it.
    if (IsFullScreen(type) && m_TestShowInterstitial) {
        StopRoutine(*m_TestShowInterstitial);
        m_TestShowInterstitial.reset();
    }
    // Audio pauses once per full-screen advertisement, however often its expansion is told.
    if (IsFullScreen(type) && !CheckAdIsShowed(type)) PauseGameAudio(true);
    // Written after the audio test; set earlier, it would make the type look already shown and the
    // audio would not pause.
    m_adsShowedKV[type] = true;
    // Both handlers share one guard, so an exception from the first skips the second.
    Guarded("PluginManager>>OnAdsShowHandler 处理有异常:", [&] {
        OnAdsShowHandler.Invoke(type);
        OnAdsShowWithAdIdHandler.Invoke(type, ad.ad_id);
    });
}

// Settles rewards that an interstitial or cross-promotion stood for, then resets the state and
// tells the listeners. A rewarded advertisement earns nothing here; its reward comes through
// OnRewarded.
void PluginManager::OnAdsCollapsed(std::string json) {
    const auto type = static_cast<AdType>(CallbackPayloads::ReadAdClass(json).ad_type);
    engine::Log::Info("PluginManager>>OnAdsCollapsed: " + json);
    const bool wasShown = CheckAdIsShowed(type);
    m_adsShowedKV[type] = false;
    if (type == AdTypeInterstitialAds || type == AdTypeCrossPromoAds) {
        internalSDk().removeLoadingView();
        // For a directly requested interstitial, closing it is what earns the reward.
        if (_requestingRewardAdStatus == RequestInterstitialReward) {
            Guarded("PluginManager>>OnAdsRewardHandler 处理中有异常:", [&] {
                if (OnInterstitialRewardAction) OnInterstitialRewardAction(true);
            });
        }
        if (_requestingRewardAdStatus == RequestRewardAdStatusCrossing) {
            Guarded("PluginManager>>OnAdsRewardHandler 处理中有异常:", [&] {
                // The substitute for a failed rewarded video pays a fixed reward: one
                // "RewardCross", not skipped.
                if (OnAdsRewardAction) OnAdsRewardAction("RewardCross", 1, false);
                OnAdsRewardHandler.Invoke("RewardCross", 1, false);
            });
        }
    }
    if (IsFullScreen(type)) {
        // Cleared only after the reward checks have read it, so a repeated collapse message pays
        // nothing more. A closing banner leaves a pending request untouched.
        _requestingRewardAdStatus = RequestRewardAdStatusNone;
        // Only an advertisement that paused the audio resumes it.
        if (wasShown) PauseGameAudio(false);
    }
    // Separate guards make sure that a failure in the first handler does not keep the second from
    // hearing of the removal.
    Guarded("PluginManager>>OnAdsWillRemoveHandler 处理有异常:", [&] { OnAdsWillRemoveHandler.Invoke(type); });
    Guarded("PluginManager>>OnAdsRemoveHandler 处理有异常:", [&] { OnAdsRemoveHandler.Invoke(type); });
}

void PluginManager::OnRewarded(std::string json) {
    const auto reward = CallbackPayloads::ReadRewardClass(json);
    // Cleared before the callbacks run, so an interstitial that collapses afterwards does not add
    // a "RewardCross" to this reward.
    _requestingRewardAdStatus = RequestRewardAdStatusNone;
    engine::Log::Info("PluginManager>>OnRewards:" + json);
    const bool skipped = reward.isskipped > 0;
    Guarded("PluginManager>>OnAdsRewardHandler 处理中有异常:", [&] {
        if (OnAdsRewardAction) OnAdsRewardAction(reward.item_name, reward.amount, skipped);
        OnAdsRewardHandler.Invoke(reward.item_name, reward.amount, skipped);
    });
}

void PluginManager::OnShareSuccessed(std::string) { OnShareDidSuccessed.Invoke(); }
void PluginManager::OnShareFailed(std::string) { OnShareDidFailed.Invoke(); }
void PluginManager::OnSaveImageSuccessed(std::string) { OnImageSaveSuccessed.Invoke(); }
void PluginManager::OnSaveImageFailed(std::string) { OnImageSaveFailed.Invoke(); }

void PluginManager::OnNeedUpgradeVersion(std::string text) {
    // Only the exact text "true" means an upgrade is needed; "True" or "1" gives false.
    if (OnUpgradeAction) OnUpgradeAction(text == "true");
}

// Granted and denied answers go to the same action, told apart by the flag. The request code stays
// text, so a receiver has to convert it before comparing it with a number.
void PluginManager::onPermissionGranted(std::string code) {
    if (OnPermissionAction) OnPermissionAction(true, code);
}

void PluginManager::onPermissionDenied(std::string code) {
    if (OnPermissionAction) OnPermissionAction(false, code);
}

}  // namespace hub
