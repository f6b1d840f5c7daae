/*
 * Holds the settings of the emulated device in one process-wide state that the static accessors
 * read and write. The state is built on first use with default folders. Its device part is a
 * separate struct, so tests can reset that without touching platform or folders. There is no
 * locking, so callers on several threads must order their access themselves.
 */
#include "engine/core/Application.hpp"

#include "engine/core/Player.hpp"

#include <cstdlib>
#include <filesystem>
#include <utility>

namespace engine {

namespace {

// A member added here is put back by ResetDeviceState; one added to ApplicationState is not.
struct DeviceState {
    bool playMode = true;
    int targetFrameRate = -1;
    InternetReachability reachability = InternetReachability::LocalNetwork;
    std::string language = "English";
};

struct ApplicationState {
    Platform platform = Platform::Android;
    AppFolders folders = Application::DefaultFolders();
    DeviceState device;
};

// Being built on first use, it is ready even for static initializers in other source files.
// DefaultFolders runs during that construction, so it must not call State() itself: re-entering
// the initialization is undefined behaviour.
ApplicationState& State() {
    static ApplicationState state;
    return state;
}

}  // namespace

std::string_view ToString(Platform platform) {
    switch (platform) {
        case Platform::Android: return "android";
        case Platform::IOS: return "ios";
        case Platform::Editor: return "editor";
        case Platform::Desktop: return "desktop";
    }
    // Reached only for a value outside the enum; leaving out a default case lets compilers warn
    // about an unhandled platform.
    return "android";
}

std::string_view ToString(InternetReachability reachability) {
    switch (reachability) {
        case InternetReachability::None: return "none";
        case InternetReachability::Carrier: return "carrier";
        case InternetReachability::LocalNetwork: return "local network";
    }
    return "none";
}

// Compares against ToString, so the two cannot disagree on spelling. The match is exact: "ios" is
// found, "iOS" is not. A new platform must also join this list to be parsed.
std::optional<Platform> ParsePlatform(std::string_view name) {
    for (auto platform : {Platform::Android, Platform::IOS, Platform::Editor, Platform::Desktop}) {
        if (ToString(platform) == name) return platform;
    }
    return std::nullopt;
}

Platform Application::GetPlatform() { return State().platform; }
void Application::SetPlatform(Platform platform) { State().platform = platform; }

// The reference is to the live state, so a later SetFolders changes what its holder sees. Copy it
// to keep the old paths.
const AppFolders& Application::Folders() { return State().folders; }
void Application::SetFolders(AppFolders folders) { State().folders = std::move(folders); }

bool Application::IsMobilePlatform() {
    auto platform = GetPlatform();
    return platform == Platform::Android || platform == Platform::IOS;
}

bool Application::IsEditor() { return GetPlatform() == Platform::Editor; }

// Takes the first base that is set: XDG_DATA_HOME, then HOME, then the system's temporary folder.
// An empty variable counts as unset. With HOME=/home/u the base starts as /home/u/.local/share.
// Only paths are built; no folder is created.
AppFolders Application::DefaultFolders() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = std::filesystem::temp_directory_path();
    }
    base /= "hubshell";
    return AppFolders{
        .content = (base / "content").string(),
        .persistentData = (base / "data").string(),
        .temporaryCache = (base / "cache").string(),
        .applicationData = (base / "app").string(),
        .androidPackage = {},
    };
}

// Both must hold, so switching play mode on before a player exists still reads false.
bool Application::IsPlaying() { return State().device.playMode && Player::Exists(); }
void Application::SetPlayMode(bool playing) { State().device.playMode = playing; }

int Application::TargetFrameRate() { return State().device.targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { State().device.targetFrameRate = framesPerSecond; }

InternetReachability Application::Reachability() { return State().device.reachability; }
void Application::SetReachability(InternetReachability reachability) { State().device.reachability = reachability; }

const std::string& Application::SystemLanguage() { return State().device.language; }
void Application::SetSystemLanguage(std::string language) { State().device.language = std::move(language); }

// Assigning a fresh struct restores the default member values, such as frame rate -1 and
// "English".
void Application::ResetDeviceState() { State().device = DeviceState{}; }

}  // namespace engine
