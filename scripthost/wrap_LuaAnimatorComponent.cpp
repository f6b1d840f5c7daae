/*
 * Makes LuaAnimatorComponent usable from Lua as an extension of LuaComponent, whose registered
 * members it inherits. Its animator property reads and writes by different routes, through the two
 * accessors here.
 */
#include "engine/lua/Binder.hpp"
#include "scripthost/LuaAnimatorComponent.hpp"
#include "scripthost/ProgramBindings.hpp"

namespace hub {

using namespace engine::lua;

namespace {

// Reading goes through the component's AnimatorComponent() and not straight to the animator field
// that SetAnimator writes.
engine::Animator* GetAnimator(LuaAnimatorComponent& component) { return component.AnimatorComponent(); }
void SetAnimator(LuaAnimatorComponent& component, engine::Animator* animator) {
    component.animator = engine::Handle<engine::Animator>(animator);
}

constexpr Member kMembers[] = {
    Method<&LuaAnimatorComponent::AnimationFun>("AnimationFun"),
    Method<&LuaAnimatorComponent::AddAnimationEvent>("AddAnimationEvent"),
    Method<&LuaAnimatorComponent::ClearEvent>("ClearEvent"),
    Property<&GetAnimator, &SetAnimator>("animator"),
    End(),
};

}  // namespace

void OpenLuaAnimatorComponent(LuaState& lua) {
    RegisterClass<LuaAnimatorComponent, LuaComponent>(lua, "Hostkit", "LuaAnimatorComponent", kMembers);
}

}  // namespace hub
