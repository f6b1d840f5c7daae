/*
 * Keeps non-null clips in the order added and finds one by linear search, so the first of equal
 * names wins.
 */
#include "engine/anim/AnimatorController.hpp"

namespace engine {

void AnimatorController::AddClip(std::shared_ptr<AnimationClip> clip) {
    if (clip) clips_.push_back(std::move(clip));
}

std::shared_ptr<AnimationClip> AnimatorController::FindClip(std::string_view stateName) const {
    for (const auto& clip : clips_) {
        if (clip->Name() == stateName) return clip;
    }
    return nullptr;
}

}  // namespace engine
