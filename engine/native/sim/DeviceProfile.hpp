#pragma once

#include "engine/native/Failure.hpp"
#include "engine/native/sim/Delay.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::native::sim {

// A callback the device sends after one of its methods was called.
struct Reaction {
    std::string className;               // empty: the method of any class
    std::string callback;                // callback method name
    std::string payload;                 // "{0}", "{1}"... stand for the call's arguments
    std::optional<std::string> target;   // default: the callback target registered with that class
    Delay delay;
    bool needsNetwork = false;           // held back while the network is unreachable
};

// One scripted answer to "showAd".
struct AdAnswer {
    bool accept = true;
    std::string error;     // accepted, then "OnAdsFailed" with this error_msg instead of showing
    bool skipped = false;  // rewarded: the video was skipped
};

struct AdTypeProfile {
    bool available = true;
    std::vector<AdAnswer> answers;  // used in order; afterwards "available" decides
    double showSeconds = 2.0;       // full-screen ads collapse on their own after this long
    // None: loaded from the start, without "OnAdsLoaded". Otherwise each load takes this long,
    // starting when the advertising target is registered and again after each full-screen showing.
    std::optional<Delay> loadDelay;
    std::vector<std::string> loadErrors;  // the first loads fail with these error_msg texts, in order
    std::optional<Delay> clickDelay;      // the user taps the ad this long after it came up
    std::optional<double> closeSeconds;   // the user closes it early; a rewarded ad then gives no reward
};

// The network turns to this state when `at` (counted from the device's start) is over.
struct NetworkChange {
    Delay at;
    bool reachable = true;
    bool wifi = true;
};

// The app goes to the background at `at` and comes back after `away`.
struct AppPause {
    Delay at;
    Delay away = Delay::Frames(1);
};

// "OnUserDataIsReady", sent this long after the internal services' first registration.
struct UserDataNotice {
    Delay delay;
    std::string payload;
};

// What the simulated device answers. docs/device-profile.md describes every key; Parse
// reads the JSON form and reports unknown keys and wrong types without giving up.
struct DeviceProfile {
    bool testMode = false;
    bool inChina = false;
    std::string countryCode = "US";
    std::string serverList;  // the text "getMainAppDynamicUrls" returns
    bool networkReachable = true;
    bool wifi = true;
    std::vector<NetworkChange> networkChanges;
    std::optional<std::string> storageRoot = std::string();  // "" = <temporary cache>/sdcard; nullopt = none

    std::string appName = "Hub";
    std::string appIconPath;
    int storeCode = 0;
    std::string storeName = "GooglePlay";
    std::string privacyUrl;
    std::string termOfUseUrl;
    std::string contactUsUrl;

    bool tablet = false;
    float densityScale = 2.0f;  // the screen's dpi is 160 times this
    std::string language = "English";
    // The hardware the engine reports (engine::DeviceFacts).
    std::string graphicsInterface = "OpenGLES3";
    std::string graphicsVendor = "ARM";
    int graphicsVendorId = 5045;
    int graphicsMemoryMB = 2048;
    int systemMemoryMB = 4096;
    int processorCount = 8;
    std::vector<std::string> qualityLevelNames{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    int freeSpace = 4096;
    int assetFileCount = 0;

    std::string userData;
    std::string userId;
    bool loggedIn = false;
    bool systemNotifications = true;
    bool userNotifications = true;
    bool rated = false;
    std::string commonValue;
    std::vector<std::string> commonValues;
    std::optional<UserDataNotice> userDataNotice;

    bool analyticsDebugMode = false;

    int bannerWidth = 320;
    int bannerHeight = 50;
    std::map<int, AdTypeProfile> ads;  // by ad type number; a type not listed is unavailable
    Delay adExpandDelay = Delay::Frames(1);
    std::string rewardItem = "reward";
    int rewardAmount = 1;

    std::int64_t deniedPermissions = 0;  // request bits the user refuses
    Delay permissionDelay = Delay::Frames(1);

    std::vector<std::string> microphoneSeries;  // payloads of "MicrophoneStatusInfo", in order
    Delay microphoneInterval = Delay::Frames(10);

    std::vector<std::string> moreGameIcons;  // absolute, or relative to the profile's folder
    std::vector<std::string> moreGameStorePages;  // the store page of each promoted app, by icon index
    std::string buttonImage;
    std::string defaultAppIcon;
    std::string firstAppIcon;
    std::string smallButtonImage;
    Delay iconsDownloadDelay = Delay::Frames(1);
    double moreGamesPageSeconds = 2.0;

    int iosSignedIn = -1;
    bool iosFinishedSignIn = false;
    std::vector<std::string> iosInstalledApps;
    bool iosGreater14 = true;
    bool iosIsPhone = true;

    std::vector<AppPause> pauses;
    std::string foregroundTarget = "[GlobalManager]";  // receives "OnApplicationWillEnterForeground"

    std::map<std::string, std::vector<Reaction>, std::less<>> reactions;  // by method name
    std::vector<Failure> failures;

    // The built-in profile: every ad type available, the default reactions and microphone series.
    static DeviceProfile Default();
    // Reads JSON over the defaults; problems (one line each) are appended, bad parts keep their default.
    static DeviceProfile Parse(std::string_view json, const std::filesystem::path& baseDir,
                               std::vector<std::string>* problems);
    static DeviceProfile Load(const std::filesystem::path& file, std::vector<std::string>* problems);
};

// The ad type numbers the device knows.
inline constexpr int kBannerAd = 2720;
inline constexpr int kInterstitialAd = 2722;
inline constexpr int kCrossPromoAd = 2723;
inline constexpr int kRewardedAd = 2724;
inline constexpr int kNativeAd = 2725;

}  // namespace engine::native::sim
