#include "engine/anim/AnimationClip.hpp"

#include <algorithm>

namespace engine {

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : Object(std::move(name)), length_(std::max(0.0f, length)), loop_(loop) {}

void AnimationClip::AddEvent(AnimationEvent event) {
    // After events of the same time, so events of one moment fire in the order they were added.
    auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                               [](float time, const AnimationEvent& e) { return time < e.time; });
    events_.insert(at, std::move(event));
}

void AnimationClip::SetEvents(std::vector<AnimationEvent> events) {
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    events_ = std::move(events);
}

}  // namespace engine
