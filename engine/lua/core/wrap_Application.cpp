/*
 * Exposes the engine's Application to Lua as static properties of one class in module "Engine",
 * along with the enums and callback types that go with it. Constant tables pair each Lua name with
 * an engine function or enumerator, and OpenApplication hands those tables to the binder. Small
 * local functions stand in where a property needs one folder out of the whole folder set.
 */
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/lua/Binder.hpp"
#include "engine/lua/core/EngineBindings.hpp"

#include <functional>
#include <string>

namespace engine::lua {

namespace {

using engine::Application;

std::string Language() { return Application::SystemLanguage(); }
// Each path getter picks one field of Folders() and returns it as its own string, so the result
// holds no reference into the folder set.
std::string PersistentDataPath() { return Application::Folders().persistentData; }
std::string TemporaryCachePath() { return Application::Folders().temporaryCache; }
std::string StreamingAssetsPath() { return Application::Folders().content; }

// Only targetFrameRate names a setter beside its getter; the other properties have just a getter.
constexpr Member kMembers[] = {
    StaticProperty<&Application::GetPlatform>("platform"),
    StaticProperty<&Application::IsMobilePlatform>("isMobilePlatform"),
    StaticProperty<&Application::IsEditor>("isEditor"),
    StaticProperty<&Application::IsPlaying>("isPlaying"),
    StaticProperty<&Application::TargetFrameRate, &Application::SetTargetFrameRate>("targetFrameRate"),
    StaticProperty<&Application::Reachability>("internetReachability"),
    StaticProperty<&Language>("systemLanguage"),
    StaticProperty<&PersistentDataPath>("persistentDataPath"),
    StaticProperty<&TemporaryCachePath>("temporaryCachePath"),
    StaticProperty<&StreamingAssetsPath>("streamingAssetsPath"),
    End(),
};

// The numbers are cast from the engine's enumerators, so renumbering there carries over on a
// rebuild, but a new enumerator has no name here until it gets a row above the empty closing
// entry.
constexpr EnumValue kPlatform[] = {
    {"Android", static_cast<int>(engine::Platform::Android)},
    {"IOS", static_cast<int>(engine::Platform::IOS)},
    {"Editor", static_cast<int>(engine::Platform::Editor)},
    {"Desktop", static_cast<int>(engine::Platform::Desktop)},
    {},
};

constexpr EnumValue kReachability[] = {
    {"None", static_cast<int>(engine::InternetReachability::None)},
    {"Carrier", static_cast<int>(engine::InternetReachability::Carrier)},
    {"LocalNetwork", static_cast<int>(engine::InternetReachability::LocalNetwork)},
    {},
};

constexpr EnumValue kLogType[] = {
    {"Info", static_cast<int>(engine::LogType::Info)},
    {"Warning", static_cast<int>(engine::LogType::Warning)},
    {"Error", static_cast<int>(engine::LogType::Error)},
    {"Exception", static_cast<int>(engine::LogType::Exception)},
    {},
};

}  // namespace

void OpenApplication(LuaState& lua) {
    RegisterEnum<engine::Platform>(lua, "Engine", "Platform", kPlatform);
    RegisterEnum<engine::InternetReachability>(lua, "Engine", "InternetReachability", kReachability);
    RegisterClass<Application>(lua, "Engine", "Application", kMembers);
    // The application's hooks: a log line (text, stack trace, type) and the low-memory notice.
    RegisterEnum<engine::LogType>(lua, "Engine", "LogType", kLogType);
    // Takes a LogType as its third argument, hence the enum's registration just before.
    RegisterDelegate<std::function<void(std::string, std::string, engine::LogType)>>(lua, "Engine", "LogCallback");
    RegisterDelegateAlias<std::function<void()>>(lua, "Engine", "LowMemoryCallback");
}

}  // namespace engine::lua
