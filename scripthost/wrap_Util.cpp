/*
 * Publishes the static helpers of Util to Lua as functions of one class. Helpers with a single
 * signature are bound directly; those with several forms, or with arguments that need adapting, go
 * through the small wrappers first. The wrappers hold no state and forward to Util, so behaviour
 * is changed there and only signatures are changed here. OpenUtil registers the finished table.
 */
#include "engine/core/Behaviour.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/Value.hpp"
#include "engine/lua/Binder.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Rect.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/render/Texture.hpp"
#include "engine/text/Font.hpp"
#include "engine/tween/lua/TweenRef.hpp"
#include "scripthost/ProgramBindings.hpp"
#include "shell/Util.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hub {

using namespace engine::lua;

namespace {

using Self = Util;
using TextMap = std::map<std::string, std::string>;

// A pointer to an overloaded function does not say which overload is meant, so each accepted type
// gets a wrapper with its own name. Int, Float and Long each take a number or text in this way.
std::int32_t IntOfNumber(double v) { return Util::Int(v); }
std::int32_t IntOfText(std::string_view v) { return Util::Int(v); }
// The number arrives as a double, which is exact for whole numbers only up to 2^53:
// 9007199254740993 becomes 9007199254740992 before Util sees it. Larger ids should be passed as
// text, which avoids this conversion.
std::int64_t LongOfNumber(double v) { return Util::Long(v); }
std::int64_t LongOfText(std::string_view v) { return Util::Long(v); }
float FloatOfNumber(double v) { return Util::Float(v); }
float FloatOfText(std::string_view v) { return Util::Float(v); }
// Behaviours and renderers are separate parameter types, so Enable needs a wrapper for each. The
// pointer is passed on unchecked, and a null one is left to Util.
void EnableBehaviour(engine::Behaviour* b, bool on) { Util::Enable(b, on); }
void EnableRenderer(engine::Renderer* r, bool on) { Util::Enable(r, on); }
// Function pointers do not carry default arguments, so the shorter forms of Log, DrawRay and
// DrawLine are functions of their own. Each leaves the missing values to Util instead of repeating
// defaults here.
void Log1(std::string_view text) { Util::Log(text); }
void Log2(std::string_view text, std::string_view colour) { Util::Log(text, colour); }
void Ray2(const engine::Vector3& s, const engine::Vector3& d) { Util::DrawRay(s, d); }
void Ray3(const engine::Vector3& s, const engine::Vector3& d, const engine::Color& c) { Util::DrawRay(s, d, c); }
// The digit in these names counts the arguments. A duration can be given only together with a
// colour, since it comes last.
void Ray4(const engine::Vector3& s, const engine::Vector3& d, const engine::Color& c, float t) {
    Util::DrawRay(s, d, c, t);
}
void Line2(const engine::Vector3& s, const engine::Vector3& e) { Util::DrawLine(s, e); }
void Line3(const engine::Vector3& s, const engine::Vector3& e, const engine::Color& c) { Util::DrawLine(s, e, c); }
void Line4(const engine::Vector3& s, const engine::Vector3& e, const engine::Color& c, float t) {
    Util::DrawLine(s, e, c, t);
}
// nil sends the event without parameters.
void SendEventMap(std::string_view name, const std::optional<TextMap>& table) {
    // The pointer refers to the map inside the argument, which lives only until this call returns.
    // An empty Lua table still gives a non-null pointer to an empty map, so it is not the same as
    // nil.
    Util::SendEventMap(name, table ? &*table : nullptr);
}
// The result is a list because a Lua function can return several values. An empty optional means
// no list at all, which differs from a list with no entries.
std::optional<std::vector<LuaValue>> CallMethod2(std::string_view module, std::string_view func) {
    return Util::CallMethod(module, func);
}
// The arguments travel as one list in a single parameter, so scripts pass a table here and not
// extra arguments.
std::optional<std::vector<LuaValue>> CallMethodWith(std::string_view module, std::string_view func,
                                                    const std::vector<engine::Value>& args) {
    return Util::CallMethod(module, func, args);
}

// A tween of a plain value, held by scripts as any tween is (by id).
engine::TweenRef DOVlaue(float startValue, std::function<void(float)> action) {
    // The callback is moved into the tween, which calls it after this function has returned.
    // Whatever the Lua function captures must stay usable until the tween ends.
    return engine::TweenRef(Util::DOVlaue(startValue, std::move(action)));
}

// The text is the name scripts use, so renaming a C++ function leaves scripts working as long as
// the text stays. DOVlaue is spelled this way on both sides. Entries with several functions are
// overloads of one Lua name.
constexpr Member kMembers[] = {
    New<MakeShared<Self>>(),
    Function<&IntOfNumber, &IntOfText>("Int"),
    Function<&FloatOfNumber, &FloatOfText>("Float"),
    Function<&LongOfNumber, &LongOfText>("Long"),
    Function<&Self::RandomInt>("RandomInt"),
    Function<&Self::Random>("Random"),
    Function<&Self::Uid>("Uid"),
    Function<&Self::GUID>("GUID"),
    Function<&Self::GetTimeString>("GetTimeString"),
    Function<&Self::SetConfig>("SetConfig"),
    Function<&Self::Child>("Child"),
    Function<&Self::Peer>("Peer"),
    Function<&EnableBehaviour, &EnableRenderer>("Enable"),
    Function<&Self::md5>("md5"),
    Function<&Self::md5file>("md5file"),
    Function<&Self::HaveDirectory>("HaveDirectory"),
    Function<&Self::DeleteDirectory>("DeleteDirectory"),
    Function<&Self::DeleteFile>("DeleteFile"),
    Function<&Self::ClearChild>("ClearChild"),
    Function<&Self::ClearMemory>("ClearMemory"),
    Function<&Self::GetRelativePath>("GetRelativePath"),
    Function<&Self::GetFileText>("GetFileText"),
    Function<&Self::GetBuildInFont>("GetBuildInFont"),
    Function<&Self::RenderTextureToTexture2D>("RenderTextureToTexture2D"),
    Function<&Self::WriteBytes>("WriteBytes"),
    Function<&Self::WriteText>("WriteText"),
    Function<&Self::SaveRenderTexture>("SaveRenderTexture"),
    Function<&Self::SaveTexture2D>("SaveTexture2D"),
    Function<&Self::IsMobile>("IsMobile"),
    Function<&Self::IsAndroid>("IsAndroid"),
    Function<&Self::IsIOS>("IsIOS"),
    Function<&Self::IsEditor>("IsEditor"),
    Function<&Self::AppContentPath>("AppContentPath"),
    Function<&Log1, &Log2>("Log"),
    Function<&Self::LogWarning>("LogWarning"),
    Function<&Self::LogError>("LogError"),
    Function<&Ray2, &Ray3, &Ray4>("DrawRay"),
    Function<&Line2, &Line3, &Line4>("DrawLine"),
    Function<&DOVlaue>("DOVlaue"),
    Function<&Self::HexToColor>("HexToColor"),
    Function<&Self::CheckRuntimeFile>("CheckRuntimeFile"),
    Function<&CallMethod2, &CallMethodWith>("CallMethod"),
    Function<&Self::CheckEnvironment>("CheckEnvironment"),
    Function<&Self::ClearAllEvents>("ClearAllEvents"),
    Function<&Self::ClearEvents>("ClearEvents"),
    Function<&SendEventMap>("SendEventMap"),
    Function<&Self::SendCanShowInterstitialAd>("SendCanShowInterstitialAd"),
    Function<&Self::HasVibrator>("HasVibrator"),
    Function<&Self::Vibrate>("Vibrate"),
    Function<&Self::LoadTexture2D>("LoadTexture2D"),
    StaticProperty<&Self::DataPath>("DataPath"),
    End(),
};

}  // namespace

void OpenUtil(LuaState& lua) { RegisterClass<Self>(lua, "Hostkit", "Util", kMembers); }

}  // namespace hub
