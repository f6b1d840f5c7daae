/*
 * Makes tweens callable from Lua. Small wrapper functions adapt the engine's tween calls, constant
 * tables pair them and the reference methods with script names, and OpenTween registers those
 * tables with a state. A script call to Tweens.Move thus runs the Move wrapper, which starts the
 * tween and returns a TweenRef, and later calls such as SetEase go through the Tween table to that
 * reference. Wrappers keep no state of their own.
 */
#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"
#include "engine/lua/Binder.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/tween/lua/SequenceRef.hpp"
#include "engine/tween/lua/TweenBindings.hpp"
#include "engine/tween/lua/TweenRef.hpp"

#include <functional>

namespace engine::lua {

namespace {

using engine::SequenceRef;
using engine::TweenRef;
using engine::Tweens;
using engine::Vector3;

// Wrapping the result keeps just the tween's id, so the script never holds the engine's tween
// itself.
TweenRef Move(engine::Transform& t, const Vector3& to, double duration) { return TweenRef(Tweens::Move(t, to, duration)); }
TweenRef MoveLocal(engine::Transform& t, const Vector3& to, double duration) {
    return TweenRef(Tweens::MoveLocal(t, to, duration));
}
TweenRef RotateLocal(engine::Transform& t, const Vector3& to, double duration) {
    return TweenRef(Tweens::RotateLocal(t, to, duration));
}
TweenRef ScaleLocal(engine::Transform& t, const Vector3& to, double duration) {
    return TweenRef(Tweens::ScaleLocal(t, to, duration));
}
// One number in place of a vector. It has its own C++ name because a table entry takes a
// function's address, which an overloaded name would leave ambiguous; scripts still call it
// ScaleLocal.
TweenRef ScaleLocalUniform(engine::Transform& t, float to, double duration) {
    return TweenRef(Tweens::ScaleLocal(t, to, duration));
}
// Both script functions arrive as std::function, whose signatures OpenTween registers as
// delegates.
TweenRef To(std::function<float()> getter, std::function<void(float)> setter, float to, double duration) {
    return TweenRef(Tweens::To(std::move(getter), std::move(setter), to, duration));
}
SequenceRef NewSequence() { return SequenceRef::Create(); }
// A function pointer carries no default arguments, so each argument count needs its own function;
// Kill1 and Kill2 then share the script name Kill.
std::size_t Kill1(const engine::Object& target) { return Tweens::Kill(target); }
std::size_t Kill2(const engine::Object& target, bool complete) { return Tweens::Kill(target, complete); }
std::size_t KillAll0() { return Tweens::KillAll(); }
std::size_t KillAll1(bool complete) { return Tweens::KillAll(complete); }
// The tween is the first parameter, which lets a free function serve as a method; a plain Kill()
// passes false for complete.
void KillTween0(const TweenRef& t) { t.Kill(false); }
void KillTween1(const TweenRef& t, bool complete) { t.Kill(complete); }

// Functions listed in one entry share a script name: SetLoops(3) fits the first, SetLoops(3,
// LoopType.Yoyo) the second. Find is not listed, so this table gives scripts no raw tween pointer.
constexpr Member kTween[] = {
    Method<&TweenRef::SetEase, &TweenRef::SetEaseCurve>("SetEase"),
    Method<&TweenRef::SetDelay>("SetDelay"),
    Method<&TweenRef::SetLoops, &TweenRef::SetLoopsOfType>("SetLoops"),
    Method<&TweenRef::SetUnscaledTime>("SetUnscaledTime"),
    Method<&TweenRef::OnUpdate>("OnUpdate"),
    Method<&TweenRef::OnComplete>("OnComplete"),
    Method<&KillTween0, &KillTween1>("Kill"),
    Method<&TweenRef::IsPlaying>("IsPlaying"),
    Method<&TweenRef::Duration>("Duration"),
    End(),
};

// The tween members come from Engine.Tween; the setters again, so that they chain on.
constexpr Member kSequence[] = {
    New<&SequenceRef::Create>(),
    Method<&SequenceRef::Append>("Append"),
    Method<&SequenceRef::Join>("Join"),
    Method<&SequenceRef::Insert>("Insert"),
    Method<&SequenceRef::AppendInterval>("AppendInterval"),
    Method<&SequenceRef::AppendCallback>("AppendCallback"),
    Method<&SequenceRef::InsertCallback>("InsertCallback"),
    Method<&SequenceRef::TweenCount>("TweenCount"),
    Method<&SequenceRef::SetEase, &SequenceRef::SetEaseCurve>("SetEase"),
    Method<&SequenceRef::SetDelay>("SetDelay"),
    Method<&SequenceRef::SetLoops, &SequenceRef::SetLoopsOfType>("SetLoops"),
    Method<&SequenceRef::SetUnscaledTime>("SetUnscaledTime"),
    Method<&SequenceRef::OnUpdate>("OnUpdate"),
    Method<&SequenceRef::OnComplete>("OnComplete"),
    End(),
};

// NewSequence ends in SequenceRef::Create, the same function the Sequence table uses for
// construction, so both ways give the same empty sequence.
constexpr Member kTweens[] = {
    Function<&Move>("Move"),
    Function<&MoveLocal>("MoveLocal"),
    Function<&RotateLocal>("RotateLocal"),
    Function<&ScaleLocal, &ScaleLocalUniform>("ScaleLocal"),
    Function<&To>("To"),
    Function<&NewSequence>("NewSequence"),
    Function<&Kill1, &Kill2>("Kill"),
    Function<&KillAll0, &KillAll1>("KillAll"),
    End(),
};

// Scoped enums do not convert to integers by themselves. Casting the enumerator, not writing its
// number, keeps the tables right if the enum is renumbered.
template <class E>
constexpr std::int64_t V(E e) {
    return static_cast<std::int64_t>(e);
}

using engine::Ease;
// A value added to Ease has no script name until it gets a row here, placed before the empty one
// that closes the table.
constexpr EnumValue kEase[] = {
    {"Linear", V(Ease::Linear)},
    {"InSine", V(Ease::InSine)}, {"OutSine", V(Ease::OutSine)}, {"InOutSine", V(Ease::InOutSine)},
    {"InQuad", V(Ease::InQuad)}, {"OutQuad", V(Ease::OutQuad)}, {"InOutQuad", V(Ease::InOutQuad)},
    {"InCubic", V(Ease::InCubic)}, {"OutCubic", V(Ease::OutCubic)}, {"InOutCubic", V(Ease::InOutCubic)},
    {"InQuart", V(Ease::InQuart)}, {"OutQuart", V(Ease::OutQuart)}, {"InOutQuart", V(Ease::InOutQuart)},
    {"InQuint", V(Ease::InQuint)}, {"OutQuint", V(Ease::OutQuint)}, {"InOutQuint", V(Ease::InOutQuint)},
    {"InExpo", V(Ease::InExpo)}, {"OutExpo", V(Ease::OutExpo)}, {"InOutExpo", V(Ease::InOutExpo)},
    {"InCirc", V(Ease::InCirc)}, {"OutCirc", V(Ease::OutCirc)}, {"InOutCirc", V(Ease::InOutCirc)},
    {"InBack", V(Ease::InBack)}, {"OutBack", V(Ease::OutBack)}, {"InOutBack", V(Ease::InOutBack)},
    {"InElastic", V(Ease::InElastic)}, {"OutElastic", V(Ease::OutElastic)}, {"InOutElastic", V(Ease::InOutElastic)},
    {"InBounce", V(Ease::InBounce)}, {"OutBounce", V(Ease::OutBounce)}, {"InOutBounce", V(Ease::InOutBounce)},
    {},
};

constexpr EnumValue kLoopType[] = {
    {"Restart", V(engine::LoopType::Restart)},
    {"Yoyo", V(engine::LoopType::Yoyo)},
    {},
};

}  // namespace

void OpenTween(LuaState& lua) {
    // The tween callbacks share their signatures with the System actions, which keep the name
    // that parameters show; the getter and the ease curve have no other name.
    RegisterDelegateAlias<std::function<void()>>(lua, "Engine", "TweenCallback");
    RegisterDelegate<std::function<float()>>(lua, "Engine", "TweenGetter_float");
    RegisterDelegateAlias<std::function<void(float)>>(lua, "Engine", "TweenSetter_float");
    RegisterDelegate<std::function<float(float)>>(lua, "Engine", "EaseFunction");
    // Scripts see the reference under the name Tween; the engine's own Tween class is not
    // registered here.
    RegisterClass<TweenRef>(lua, "Engine", "Tween", kTween);
    // TweenRef is named as the base, and through it a sequence gets Kill, IsPlaying and Duration,
    // which its own table leaves out. The base is registered first, so keep these two lines in
    // order.
    RegisterClass<SequenceRef, TweenRef>(lua, "Engine", "Sequence", kSequence);
    RegisterClass<Tweens>(lua, "Engine", "Tweens", kTweens);
    RegisterEnum<engine::Ease>(lua, "Engine", "Ease", kEase);
    RegisterEnum<engine::LoopType>(lua, "Engine", "LoopType", kLoopType);
}

}  // namespace engine::lua
