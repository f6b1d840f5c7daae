#pragma once

#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Handle.hpp"
#include "scripthost/LuaComponent.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hub {

// A script-bound component that also receives its object's animation: "OnAnimatorIK"(layer),
// "OnAnimatorMove"() and "AnimationFun"(tag) for the animation events it adds to clips.
class LuaAnimatorComponent : public LuaComponent {
public:
    engine::Handle<engine::Animator> animator;  // looked up on first use when not set
    std::vector<std::shared_ptr<engine::AnimationClip>> clip;  // the controller's clips on first use when empty

    // In the first clip named clipName, an event at `time` seconds that calls AnimationFun with
    // `paramater`. Nothing when no clip has that name.
    void AddAnimationEvent(std::string_view clipName, std::string_view paramater, float time);
    // Removes every event of every clip in the list.
    void ClearEvent();
    // The receiver of those events.
    void AnimationFun(const std::string& tag);

    void OnAnimatorIK(int layerIndex) { Forward("OnAnimatorIK", layerIndex); }
    void OnAnimatorMove() { Forward("OnAnimatorMove"); }

    engine::Animator* AnimatorComponent();

private:
    void FindAnimation();
};

}  // namespace hub
