/*
 * Finds the animator and its clips when first needed, adds events to those clips, and passes fired
 * events on to the script through Forward. An added event carries this component as its object
 * reference and the tag as its string.
 */
#include "scripthost/LuaAnimatorComponent.hpp"

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"

namespace hub {

void LuaAnimatorComponent::FindAnimation() {
    // The two lookups are independent: a preset animator or clip list is kept, and one that is
    // still missing is tried again on the next call.
    if (!animator) animator = engine::Handle<engine::Animator>(GetSceneObject().GetComponent<engine::Animator>());
    if (clip.empty()) {
        if (engine::Animator* found = animator.Get(); found && found->RuntimeAnimatorController()) {
            clip = found->RuntimeAnimatorController()->AnimationClips();
        }
    }
}

engine::Animator* LuaAnimatorComponent::AnimatorComponent() {
    FindAnimation();
    return animator.Get();
}

void LuaAnimatorComponent::AddAnimationEvent(std::string_view clipName, std::string_view paramater, float time) {
    FindAnimation();
    for (const auto& candidate : clip) {
        if (!candidate || candidate->Name() != clipName) continue;
        if (engine::Application::IsEditor()) engine::Log::Info("AddAnimationEvent  clipName " + std::string(clipName));
        engine::AnimationEvent event;
        event.time = time;
        // Must stay the name of the AnimationFun method below, which receives the string parameter
        // as its tag.
        event.functionName = "AnimationFun";
        event.stringParameter = std::string(paramater);
        event.objectReferenceParameter = engine::Handle<engine::Object>(this);
        candidate->AddEvent(std::move(event));
        return;
    }
}

// Does no lookup of its own: while the list is still empty, nothing is cleared.
void LuaAnimatorComponent::ClearEvent() {
    for (const auto& candidate : clip) {
        if (candidate) candidate->ClearEvents();
    }
}

void LuaAnimatorComponent::AnimationFun(const std::string& tag) { Forward("AnimationFun", tag); }

}  // namespace hub
