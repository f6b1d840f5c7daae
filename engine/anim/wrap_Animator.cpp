/*
 * Exposes the animator, its controller, clips and state info to Lua as classes in the Engine
 * table. Each member table lists what scripts may reach, and OpenAnimator registers them once
 * reflection is in place. Two small adapters stand in for methods with default arguments.
 */
#include "engine/anim/AnimBindings.hpp"
#include "engine/anim/AnimTypes.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/lua/Binder.hpp"
#include "engine/lua/core/EngineBindings.hpp"

#include <optional>

namespace engine::lua {

namespace {

// A function pointer carries no default arguments, so the optional supplies it: a script that
// passes only the state name starts at 0.
bool Play(engine::Animator& animator, std::string_view state, std::optional<float> normalizedTime) {
    return animator.Play(state, normalizedTime.value_or(0.0f));
}

engine::AnimatorStateInfo StateInfo(const engine::Animator& animator, std::optional<int> layer) {
    return animator.GetCurrentAnimatorStateInfo(layer.value_or(0));
}

// Each of these tables closes with End(), so new entries go before it.
constexpr Member kClip[] = {
    Method<&engine::AnimationClip::Length>("Length"),
    Method<&engine::AnimationClip::IsLooping>("IsLooping"),
    Method<&engine::AnimationClip::SetLooping>("SetLooping"),
    Method<&engine::AnimationClip::ClearEvents>("ClearEvents"),
    End(),
};

constexpr Member kController[] = {
    Method<&engine::AnimatorController::Name>("Name"),
    Method<&engine::AnimatorController::AnimationClips>("AnimationClips"),
    Method<&engine::AnimatorController::FindClip>("FindClip"),
    End(),
};

// Read-only, because the info is a copy made at the time of the call: writing to it would not move
// the animator, and a script must ask again to see the playhead advance.
constexpr Member kStateInfo[] = {
    ReadOnlyField<&engine::AnimatorStateInfo::name>("name"),
    ReadOnlyField<&engine::AnimatorStateInfo::time>("time"),
    ReadOnlyField<&engine::AnimatorStateInfo::normalizedTime>("normalizedTime"),
    ReadOnlyField<&engine::AnimatorStateInfo::length>("length"),
    ReadOnlyField<&engine::AnimatorStateInfo::loop>("loop"),
    Method<&engine::AnimatorStateInfo::IsName>("IsName"),
    End(),
};

// Play and StateInfo here are the adapters above; speed and ikPass can be written from scripts and
// take effect at the next advance.
constexpr Member kAnimator[] = {
    Method<&Play>("Play"),
    Method<&engine::Animator::Stop>("Stop"),
    Method<&engine::Animator::IsPlaying>("IsPlaying"),
    Method<&StateInfo>("GetCurrentAnimatorStateInfo"),
    Method<&engine::Animator::RuntimeAnimatorController>("RuntimeAnimatorController"),
    Field<&engine::Animator::speed>("speed"),
    Field<&engine::Animator::ikPass>("ikPass"),
    End(),
};

}  // namespace

void OpenAnimator(LuaState& lua) {
    // Does nothing if the static initialiser has already run.
    RegisterAnimTypes();  // reflection first: the Lua class must agree with it
    RegisterClass<engine::AnimationClip, engine::Object>(lua, "Engine", "AnimationClip", kClip);
    RegisterClass<engine::AnimatorController>(lua, "Engine", "AnimatorController", kController);
    RegisterClass<engine::AnimatorStateInfo>(lua, "Engine", "AnimatorStateInfo", kStateInfo);
    // Comes after the controller, clip and info classes, which its methods hand to scripts.
    RegisterClass<engine::Animator, engine::Behaviour>(lua, "Engine", "Animator", kAnimator);
}

}  // namespace engine::lua
