/*
 * Exposes Application to Lua as static properties of a class in module "Engine", together with the
 * Platform and InternetReachability enums. Each property read calls a C++ function, so scripts see
 * the current value and not one stored at registration.
 */
#include "engine/core/Application.hpp"
#include "engine/lua/Binder.hpp"
#include "engine/lua/core/EngineBindings.hpp"

#include <string>

namespace engine::lua {

namespace {

using engine::Application;

std::string Language() { return Application::SystemLanguage(); }
// Folders() returns a group of paths, so each one needs its own getter to bind. Scripts may write
// here and in the temporary cache.
std::string PersistentDataPath() { return Application::Folders().persistentData; }
std::string TemporaryCachePath() { return Application::Folders().temporaryCache; }
// This is the content folder, which ScriptSandbox::Resolve opens for reading only.
std::string StreamingAssetsPath() { return Application::Folders().content; }

// Only targetFrameRate is given a setter as its second function. End() must stay last.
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

// The numbers are taken from the C++ enum, so renumbering it needs no change here; a new value
// needs its own row.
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

}  // namespace

void OpenApplication(LuaState& lua) {
    RegisterEnum<engine::Platform>(lua, "Engine", "Platform", kPlatform);
    RegisterEnum<engine::InternetReachability>(lua, "Engine", "InternetReachability", kReachability);
    RegisterClass<Application>(lua, "Engine", "Application", kMembers);
}

}  // namespace engine::lua
