/*
 * Forwards requests for device services to the native internal object by method name, and saves
 * images to the album. Four small helpers, one per result kind, fetch the native object for each
 * call and turn the answer into a C++ value. The image save is the one operation with real work on
 * this side: it asks the native side for the storage root, checks the folder, writes the file and
 * finally reports its path back through refreshDCIM.
 */
#include "nativebridge/QorInternalAdapter.hpp"

#include "engine/core/Log.hpp"
#include "engine/native/NativeCalls.hpp"
#include "nativebridge/AndroidHelper.hpp"

#include <filesystem>
#include <fstream>

namespace hub {

namespace {

using engine::native::Arg;
namespace nc = engine::native;

// Asked for again on every call, so no native reference is kept between calls.
engine::native::Ref Obj() { return AndroidHelper::getInternalAndroidObject(); }

void Void(std::string_view method, std::initializer_list<Arg> args = {}) { nc::CallVoid(Obj(), method, args); }
bool Bool(std::string_view method) { return nc::CallBool(Obj(), method); }
std::int32_t Int(std::string_view method, std::initializer_list<Arg> args = {}) { return nc::CallInt(Obj(), method, args); }
std::string Text(std::string_view method, std::initializer_list<Arg> args = {}) {
    // A null native string becomes an empty one, so callers of the text getters cannot tell the
    // two apart.
    return nc::CallText(Obj(), method, args).value_or(std::string());
}

// yyyyMMddHHmmss in local time.
std::string AlbumFileStem(std::time_t when) {
    // Zeroed first, so no field is left indeterminate.
    std::tm local{};
    // The _r form writes into the caller's struct and not into a shared static buffer.
    localtime_r(&when, &local);
    // The stem needs 14 characters and a terminator for a four-digit year, so 32 leaves room to
    // spare.
    char text[32];
    // Every field is zero-padded, so names sort by time: 5 March 2024, 09:07:02 gives
    // 20240305090702.
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return text;
}

// The folder name comes from scripts: it must stay inside the storage root.
bool StaysInside(std::string_view dir) {
    // Works on the text of the path alone and touches no file, so the folder need not exist yet.
    const std::filesystem::path path{std::string(dir)};
    // A name such as "/pictures" is refused at once, before its parts are looked at.
    if (path.is_absolute()) return false;
    for (const auto& part : path) {
        // Compares whole components: "a/../b" is refused even though it would end up inside the
        // root, while "a..b" is an ordinary name and passes.
        if (part == "..") return false;
    }
    // An empty name has no components and passes, which means the storage root itself.
    return true;
}

}  // namespace

QorInternalAdapter& QorInternalAdapter::getInstance() {
    static QorInternalAdapter instance;
    return instance;
}

void QorInternalAdapter::setGameObjName(std::string_view name) { Void(kSetGameObjectName, {Arg::Text(name)}); }
// A missing message is passed on as null and not turned into an empty text; the other NullableText
// arguments sent with TextOrNull follow the same rule.
void QorInternalAdapter::popAlertDialog(engine::native::NullableText message) { Void(kPopAlertDialog, {Arg::TextOrNull(message)}); }
void QorInternalAdapter::showNetworkAlert() { Void(kShowNetworkAlertDlg); }
bool QorInternalAdapter::checkNetworkAvailable() { return Bool(kCheckNetworkAvailable); }
bool QorInternalAdapter::isTablet() { return Bool(kIsTablet); }
void QorInternalAdapter::showMoreGames() { Void(kShowMoreGame); }
void QorInternalAdapter::doNewsBlast() { Void(kDoNewsBlast); }
void QorInternalAdapter::refreshDCIM(engine::native::NullableText fileDir) { Void(kRefreshDCIM, {Arg::TextOrNull(fileDir)}); }
std::string QorInternalAdapter::getSdcardPath() { return Text(kGetSdCardPath); }
std::string QorInternalAdapter::getAppIconPath() { return Text(kGetAppIconPath); }
std::string QorInternalAdapter::getAppName() { return Text(kGetAppName); }
void QorInternalAdapter::makeToast(engine::native::NullableText message) { Void(kMakeToast, {Arg::TextOrNull(message)}); }
std::int32_t QorInternalAdapter::listAssetFiles(engine::native::NullableText path) { return Int(kListAssetFiles, {Arg::TextOrNull(path)}); }
// Calls the native layer directly, as this is the one float result and has no helper of its own.
float QorInternalAdapter::densityScale() { return nc::CallFloat(Obj(), kDensityScale); }
void QorInternalAdapter::rateUs() { Void(kRateUs); }
void QorInternalAdapter::rateUsInApp() { Void(kRateUsInApp); }
bool QorInternalAdapter::isRated() { return Bool(kIsRate); }
void QorInternalAdapter::dissmissRateUs() { Void(kDissmissRateUs); }
void QorInternalAdapter::openUrl(engine::native::NullableText url) { Void(kOpenUrl, {Arg::TextOrNull(url)}); }
void QorInternalAdapter::sendEmail(engine::native::NullableText subject, engine::native::NullableText body) {
    Void(kSendMailByIntent, {Arg::TextOrNull(subject), Arg::TextOrNull(body)});
}
void QorInternalAdapter::sendEmailAndFilePic(engine::native::NullableText subject, engine::native::NullableText message, engine::native::NullableText imagePath) {
    Void(kSendEmailAndFilePic, {Arg::TextOrNull(subject), Arg::TextOrNull(message), Arg::TextOrNull(imagePath)});
}
void QorInternalAdapter::endSession() { Void(kEndSession); }
void QorInternalAdapter::showLoadingView() { Void(kShowLoadingView); }
void QorInternalAdapter::removeLoadingView() { Void(kCloseLoadingView); }
std::string QorInternalAdapter::getUserData() { return Text(kGetUserData); }
// The native method returns nothing, so true only says that the call came back; a native failure
// leaves as an exception before the return.
bool QorInternalAdapter::updateUserData(engine::native::NullableText jsonData) {
    Void(kUpdateUserData, {Arg::TextOrNull(jsonData)});
    return true;
}
void QorInternalAdapter::dataSync() { Void(kUserDataSync); }
void QorInternalAdapter::dataSyncByUserid(engine::native::NullableText userid) { Void(kDataManualRestore, {Arg::TextOrNull(userid)}); }
bool QorInternalAdapter::isAccountAvailable() { return Bool(kIsAccountLoggedin); }
std::string QorInternalAdapter::getUserID() { return Text(kGetUserId); }
void QorInternalAdapter::goAddAccount() { Void(kGoAddAccountSetting); }
void QorInternalAdapter::goNetworkSetting() { Void(kGoNetworkSetting); }
bool QorInternalAdapter::isSysNotificationEnable() { return Bool(kIsSystemNotificationAvailable); }
bool QorInternalAdapter::getUserNotificationStatus() { return Bool(kGetUserNotificationStatus); }
void QorInternalAdapter::enableNotification() { Void(kEnableNotification); }
void QorInternalAdapter::disableNotification() { Void(kDisableNotificaton); }
void QorInternalAdapter::goNotificationSetting() { Void(kGoNotificationSetting); }
std::int32_t QorInternalAdapter::getFreeSpace() { return Int(kGetFreeSpace); }
void QorInternalAdapter::openUrlInApp(engine::native::NullableText url) { Void(kOpenUrlInAPP, {Arg::TextOrNull(url)}); }
bool QorInternalAdapter::isDebug() { return Bool(kIsDebug); }
void QorInternalAdapter::checkAppVersion() { Void(kCheckAppVersion); }
void QorInternalAdapter::goAppStore() { Void(kGo2MarketDetail); }
// All three texts are required here, unlike the nullable arguments of most other calls.
void QorInternalAdapter::recordVexaException(std::string_view name, std::string_view message, std::string_view stackTrace) {
    Void(kRecordVexaException, {Arg::Text(name), Arg::Text(message), Arg::Text(stackTrace)});
}
bool QorInternalAdapter::isCN() { return Bool(kIsCN); }
std::int32_t QorInternalAdapter::getAppStoreCode() { return Int(kGetAppStoreCode); }
std::string QorInternalAdapter::getAppStoreName() { return Text(kGetAppStoreName); }
std::string QorInternalAdapter::getPrivacyUrl() { return Text(kGetPrivacyUrl); }
std::string QorInternalAdapter::getTermOfUseUrl() { return Text(kGetTermOfUseUrl); }
std::string QorInternalAdapter::getContactUsUrl() { return Text(kGetContactUsUrl); }
void QorInternalAdapter::pickImageFromAlbum() { Void(kSelectImageFromAlbum); }
std::string QorInternalAdapter::getMainAppUrls() { return Text(kGetMainAppDynamicUrls); }
void QorInternalAdapter::messageTriggerEvent(engine::native::NullableText eventName) {
    // The null test must come first, as the text is dereferenced right after it. A missing or
    // empty name ends here without a native call.
    if (eventName && !eventName->empty()) Void(kInAppMsgTriggerEvent, {Arg::Text(*eventName)});
}
std::string QorInternalAdapter::getCommonValue() { return Text(kGetCommonKeyValue); }
std::string QorInternalAdapter::getCommonValueByIndex(std::int32_t index) { return Text(kGetCommonKeyValueByIndex, {Arg::Int(index)}); }
std::string QorInternalAdapter::getCountryCode() { return Text(kGetCountryCode); }
void QorInternalAdapter::startToCheckMicrophone() { Void(kStartToCheckMicrophone); }
void QorInternalAdapter::stopCheckingMicrophone() { Void(kStopCheckingMicrophone); }

// Passing an empty Clock brings the system time back, because saveImageToAlbum tests clock_ before
// calling it.
void QorInternalAdapter::SetClock(Clock clock) { clock_ = std::move(clock); }

std::optional<std::string> QorInternalAdapter::saveImageToAlbum(std::string_view dir, std::span<const std::uint8_t> data) {
    // Uses CallText and not the Text helper, so a null root is still visible as a missing value.
    // The root is asked for before the data is checked, so a native failure here reaches the
    // caller even for an empty image.
    const auto root = nc::CallText(Obj(), kGetSdCardPath);
    if (data.empty() || !root || root->empty()) return std::nullopt;

    // Checked before any folder is created, so a refused name leaves nothing behind on the
    // storage.
    if (!StaysInside(dir)) {
        engine::Log::Warning("QorInternalAdapter>>album folder \"" + std::string(dir) + "\" leaves the storage root; not saved");
        return std::nullopt;
    }
    namespace fs = std::filesystem;
    // A root of "/storage" and a dir of "Game" give "/storage/Game".
    const fs::path folder = fs::path(*root + "/" + std::string(dir));
    // The replaceable clock wins when one is set; otherwise the system time is used.
    const std::time_t now = clock_ ? clock_() : std::time(nullptr);
    // Continuing the example: "/storage/Game/20240305090702.png". The extension is fixed, and the
    // bytes are written as given without checking their format.
    const std::string file = (folder / (AlbumFileStem(now) + ".png")).string();
    std::error_code error;
    // The error_code form reports failure in error and does not throw for file-system errors.
    // Missing parent folders are created too, and a folder that already exists is no error.
    fs::create_directories(folder, error);
    if (error) {
        engine::Log::Warning("QorInternalAdapter>>cannot create the album folder " + folder.string() + ": " + error.message());
        return std::nullopt;
    }
    {
        // Binary mode keeps the bytes unchanged, and trunc replaces an existing file of the same
        // name. A failed open is not tested here: it sets the stream's fail state, the write then
        // does nothing, and the check after close catches it.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        // Small writes stay buffered: a full disk shows only when the file is closed.
        out.close();
        // One test covers open, write and close, since the fail state stays set once any of them
        // has failed.
        if (!out) {
            engine::Log::Warning("QorInternalAdapter>>cannot write the album file " + file);
            return std::nullopt;
        }
    }
    // Comes after the close, so the complete file is on disk when the native side is told about
    // it. It receives the path of the file, not of the folder.
    refreshDCIM(file);
    return file;
}

}  // namespace hub
