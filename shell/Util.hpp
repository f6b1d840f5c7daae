#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vector3.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Font;
class RenderTexture;
class Renderer;
class Texture;
class Tween;
struct Rect;
}  // namespace engine

namespace engine::lua {
class LuaValue;
}

namespace hub {

// Static helpers that the shell and the scripts share.
class Util {
public:
    // Paths and files.
    static std::string DataPath();
    static std::string GetRelativePath();
    static std::string AppContentPath();
    static bool HaveDirectory(std::string_view dir);
    static void DeleteDirectory(std::string_view dir, bool recursive);
    static void DeleteFile(std::string_view path);
    static std::string GetFileText(std::string_view path);
    static void WriteBytes(std::string_view path, std::span<const std::uint8_t> bytes);
    static void WriteText(std::string_view path, std::string_view text);

    // Textures (defined in UtilTextures.cpp); new textures live in the asset store.
    static engine::Texture* LoadTexture2D(std::string_view relativePath, bool readOnly);
    static void SaveTexture2D(std::string_view path, const engine::Texture* texture);
    static engine::Texture* RenderTextureToTexture2D(engine::RenderTexture* renderTexture, const engine::Rect& rect);
    static void SaveRenderTexture(std::string_view path, engine::RenderTexture* renderTexture);

    // Hashes, identifiers, numbers and time.
    static std::string md5(std::string_view text);
    static std::string md5file(std::string_view path);
    static std::string GUID();
    static std::string Uid(std::string_view text);
    static std::string GetTimeString();
    static std::int32_t Int(double value);
    static std::int32_t Int(std::string_view text);
    static std::int64_t Long(double value);
    static std::int64_t Long(std::string_view text);
    static float Float(double value);
    static float Float(std::string_view text);
    static int RandomInt(int min, int max);
    static float Random(float min, float max);
    static engine::Color HexToColor(std::string_view text);

    // Scene objects.
    static engine::SceneObject* Child(engine::SceneObject* object, std::string_view path);
    static engine::SceneObject* Peer(engine::SceneObject* object, std::string_view path);
    template <class T>
    static T* Get(engine::SceneObject* object, std::string_view path) {
        auto* target = Child(object, path);
        return target ? target->GetComponent<T>() : nullptr;
    }
    template <class T>
    static T* Get(engine::Transform* transform, std::string_view path) {
        return transform ? Get<T>(&transform->GetSceneObject(), path) : nullptr;
    }
    template <class T>
    static T* Get(engine::Component* component, std::string_view path) {
        return component ? Get<T>(&component->GetSceneObject(), path) : nullptr;
    }
    // Replaces every component of type T on the object with one new one.
    template <class T>
    static T* Add(engine::SceneObject* object) {
        if (!object) return nullptr;
        for (auto* existing : object->GetComponents<T>()) engine::DestroyImmediate(*existing);
        return &object->AddComponent<T>();
    }
    template <class T>
    static T* Add(engine::Transform* transform) {
        return transform ? Add<T>(&transform->GetSceneObject()) : nullptr;
    }
    static void ClearChild(engine::Transform* transform);

    // A value t from startValue to 1 - startValue over half a second on the default ease;
    // action(t) after every step of it (defined with the tweens in UtilTween.cpp).
    static engine::Tween& DOVlaue(float startValue, std::function<void(float)> action);
    static void Enable(engine::Behaviour* behaviour, bool enabled);
    static void Enable(engine::Renderer* renderer, bool enabled);  // in UtilTextures.cpp

    // Events (defined in UtilEvents.cpp) are the engine::Event members and static events that
    // the target's type registers (TypeRegistry, with its base types).
    // Removes every listener of every event of the target.
    static void ClearAllEvents(engine::Component* target);
    // Removes every listener of that event; an error line when the target has no such event.
    static void ClearEvents(engine::Component* target, std::string_view eventName);
    // The ids of the event's listeners; nothing when it has none, or the target has no event of
    // that name (a field that is not an event included).
    static std::optional<std::vector<std::uint64_t>> GetObjectEventList(engine::Component* target,
                                                                       std::string_view eventName);

    // Memory and scripts (defined with the script runtime in UtilScript.cpp).
    // ClearMemory unloads unused engine assets and, when the script runtime exists, runs a full
    // Lua collection.
    static void ClearMemory();
    // Calls the global Lua function module + "." + func with the arguments and returns its
    // results; nothing when the script runtime does not exist or the function is missing.
    static std::optional<std::vector<engine::lua::LuaValue>> CallMethod(std::string_view module, std::string_view func,
                                                                         std::span<const engine::Value> args = {});

    // Engine and device.
    static bool CheckEnvironment() { return true; }
    static int CheckRuntimeFile() { return 0; }
    static void SetConfig() {}
    static bool IsMobile();
    // The built-in font ("Arial.ttf"); null when the application ships none.
    static engine::Font* GetBuildInFont();
    static bool IsAndroid();
    static bool IsIOS();
    static bool IsEditor();
    static void Log(std::string_view text);
    static void Log(std::string_view text, std::string_view colour);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    // Debug lines in a colour for a duration in seconds (0: this frame), recorded by the engine
    // (engine::DebugLines) for the drawing back-end and for tests.
    static void DrawRay(const engine::Vector3& start, const engine::Vector3& direction,
                        const engine::Color& colour = engine::Color::white, float duration = 0.0f);
    static void DrawLine(const engine::Vector3& start, const engine::Vector3& end,
                         const engine::Color& colour = engine::Color::white, float duration = 0.0f);

    // Analytics and device calls (defined with the native bridge).
    static void SendEventMap(std::string_view eventName, const std::map<std::string, std::string>* table);
    static void SendCanShowInterstitialAd(bool flag);
    static void HasVibrator();
    static void Vibrate(std::int64_t milliseconds);

    // The shared parameter map that SendEventMap refills on every call.
    static std::map<std::string, std::string>& EventParameters();
};

}  // namespace hub
