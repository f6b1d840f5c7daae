#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The device platform the host emulates; chosen once at start.
enum class Platform { Android, IOS, Editor, Desktop };

std::string_view ToString(Platform platform);
std::optional<Platform> ParsePlatform(std::string_view name);

// How the device reaches the internet, as the device reports it.
enum class InternetReachability { None, Carrier, LocalNetwork };

std::string_view ToString(InternetReachability reachability);

// The folders the engine gives the program (see docs/architecture.md, "Platform emulation").
struct AppFolders {
    std::string content;         // read-only content folder (a directory)
    std::string persistentData;  // writable, survives restarts
    std::string temporaryCache;  // writable, may be cleared
    std::string applicationData; // the running application's own folder
    std::string androidPackage;  // optional: package archive read through "jar:file://<archive>!/assets/"
};

// Process-wide platform and folder settings. The host sets them before the first frame;
// tests set them per fixture.
class Application {
public:
    static Platform GetPlatform();
    static void SetPlatform(Platform platform);

    static const AppFolders& Folders();
    static void SetFolders(AppFolders folders);

    static bool IsMobilePlatform();  // android or ios
    static bool IsEditor();

    // The default folders under the user's data folder ($XDG_DATA_HOME or ~/.local/share).
    static AppFolders DefaultFolders();

    // Play mode: a player runs and the host has not switched play mode off (a host emulating
    // an editor outside play mode does).
    static bool IsPlaying();
    static void SetPlayMode(bool playing);

    // Frames per second the host paces to with a real clock; 0 or less: the host's own pace.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // Set by the host from the device (the simulated device's profile).
    static InternetReachability Reachability();
    static void SetReachability(InternetReachability reachability);
    // The device's language by name: "English", "ChineseSimplified", "ChineseTraditional"...
    static const std::string& SystemLanguage();
    static void SetSystemLanguage(std::string language);

    // Play mode, frame rate, reachability and language back to their start values (tests).
    static void ResetDeviceState();
};

}  // namespace engine
