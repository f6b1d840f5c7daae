#pragma once

#include "engine/anim/AnimationClip.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The states an animator can play: one per clip, named after its clip. The first clip is the
// default state.
class AnimatorController {
public:
    explicit AnimatorController(std::string name = {}) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    void AddClip(std::shared_ptr<AnimationClip> clip);
    const std::vector<std::shared_ptr<AnimationClip>>& AnimationClips() const { return clips_; }
    std::shared_ptr<AnimationClip> FindClip(std::string_view stateName) const;

private:
    std::string name_;
    std::vector<std::shared_ptr<AnimationClip>> clips_;
};

}  // namespace engine
