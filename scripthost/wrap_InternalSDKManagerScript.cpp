/*
 * Publishes InternalSDKManagerScript to Lua by pairing C++ members with the names scripts use for
 * them. The table is constant data, and nothing reaches a Lua state until
 * OpenInternalSDKManagerScript is called with one. Scripts come to an instance in two ways: they
 * construct one through New, which puts it under shared ownership, or they read internalSDk on
 * PluginManager, which lends the hub's own instance without ownership. Both are of the same
 * registered class and so offer the same members.
 */
#include "engine/lua/Binder.hpp"
#include "nativebridge/InternalSDKManagerScript.hpp"
#include "scripthost/ProgramBindings.hpp"

namespace hub {

using namespace engine::lua;

namespace {

using Self = InternalSDKManagerScript;

// The member pointer and the quoted name are independent. Renaming a C++ member forces an edit of
// the pointer here, or the file no longer compiles, but the quoted name has to stay as it is or
// existing scripts stop finding the method. A member can be named directly only while it has a
// single signature; once overloaded it needs small wrapper functions, as ShowReward0 and
// ShowReward1 do for PluginManager. New entries go before End(), which closes the table.
constexpr Member kMembers[] = {
    New<MakeShared<Self>>(),
    Method<&Self::setGameObjectNameForInternal>("setGameObjectNameForInternal"),
    Method<&Self::popAlertDialog>("popAlertDialog"),
    Method<&Self::startToCheckNetwork>("startToCheckNetwork"),
    Method<&Self::showNetworkAlert>("showNetworkAlert"),
    Method<&Self::checkNetworkAvailable>("checkNetworkAvailable"),
    Method<&Self::isTablet>("isTablet"),
    Method<&Self::showMoreGames>("showMoreGames"),
    Method<&Self::doNewsBlast>("doNewsBlast"),
    Method<&Self::refreshDCIM>("refreshDCIM"),
    Method<&Self::getSDCardPath>("getSDCardPath"),
    Method<&Self::getAppIconPath>("getAppIconPath"),
    Method<&Self::getAppName>("getAppName"),
    Method<&Self::makeToast>("makeToast"),
    Method<&Self::listAssetFiles>("listAssetFiles"),
    Method<&Self::saveToAlbum>("saveToAlbum"),
    Method<&Self::densityScale>("densityScale"),
    Method<&Self::rateUs>("rateUs"),
    Method<&Self::sendEmail>("sendEmail"),
    Method<&Self::sendEmailAndFilePic>("sendEmailAndFilePic"),
    Method<&Self::endSession>("endSession"),
    Method<&Self::showLoadingView>("showLoadingView"),
    Method<&Self::removeLoadingView>("removeLoadingView"),
    Method<&Self::getUserData>("getUserData"),
    Method<&Self::setUserData>("setUserData"),
    Method<&Self::dataSyncForAndroid>("dataSyncForAndroid"),
    Method<&Self::dataSyncByUserid>("dataSyncByUserid"),
    Method<&Self::isAccountAvailable>("isAccountAvailable"),
    Method<&Self::getUserID>("getUserID"),
    Method<&Self::goAccountSetting>("goAccountSetting"),
    Method<&Self::goNetworkSetting>("goNetworkSetting"),
    Method<&Self::isSysNotificationEnabled>("isSysNotificationEnabled"),
    Method<&Self::isUserNotificationEnabled>("isUserNotificationEnabled"),
    Method<&Self::switchNotificationStatus>("switchNotificationStatus"),
    Method<&Self::getFreeSpaceSize>("getFreeSpaceSize"),
    Method<&Self::openUrlInApp>("openUrlInApp"),
    Method<&Self::isTestMode>("isTestMode"),
    Method<&Self::registerNotification>("registerNotification"),
    Method<&Self::startAutoRateUs>("startAutoRateUs"),
    Method<&Self::goToNotificationSettings>("goToNotificationSettings"),
    Method<&Self::checkVersion>("checkVersion"),
    Method<&Self::goToAppStore>("goToAppStore"),
    Method<&Self::hasNotch>("hasNotch"),
    Method<&Self::isInCN>("isInCN"),
    Method<&Self::getAppStoreCode>("getAppStoreCode"),
    Method<&Self::getAppStoreName>("getAppStoreName"),
    Method<&Self::getPrivacyUrl>("getPrivacyUrl"),
    Method<&Self::getTermOfUseUrl>("getTermOfUseUrl"),
    Method<&Self::getContactUsUrl>("getContactUsUrl"),
    Method<&Self::setLanguage>("setLanguage"),
    Method<&Self::pickImageFromAlbum>("pickImageFromAlbum"),
    Method<&Self::getMainAppUrls>("getMainAppUrls"),
    Method<&Self::messageTriggerEvent>("messageTriggerEvent"),
    Method<&Self::getCommonValue>("getCommonValue"),
    Method<&Self::getCommonValueByIndex>("getCommonValueByIndex"),
    Method<&Self::getCountryCode>("getCountryCode"),
    Method<&Self::startToCheckMicrophone>("startToCheckMicrophone"),
    Method<&Self::stopCheckingMicrophone>("stopCheckingMicrophone"),
    Method<&Self::SignInWithApple>("SignInWithApple"),
    Method<&Self::SignInWithFacebook>("SignInWithFacebook"),
    Method<&Self::SignInWithWeChat>("SignInWithWeChat"),
    Method<&Self::IsSignedIn>("IsSignedIn"),
    Method<&Self::IsFinishedSignIn>("IsFinishedSignIn"),
    Method<&Self::OpenStore>("OpenStore"),
    Method<&Self::HasInstalledApp>("HasInstalledApp"),
    Method<&Self::OpenApp>("OpenApp"),
    End(),
};

}  // namespace

// No base class is given, unlike for the component bindings, so scripts get the members of this
// table and inherit none.
void OpenInternalSDKManagerScript(LuaState& lua) { RegisterClass<Self>(lua, "", "InternalSDKManagerScript", kMembers); }

}  // namespace hub
