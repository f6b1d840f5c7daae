#pragma once

#include "engine/core/Handle.hpp"
#include "engine/core/Object.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A call by method name at a point of a clip's time line, sent to the animated object's
// components (SendMessage) when the playhead passes it.
struct AnimationEvent {
    float time = 0.0f;  // seconds from the start of the clip
    std::string functionName;
    std::string stringParameter;
    Handle<Object> objectReferenceParameter;
};

// A named stretch of animation: a length in seconds, whether it loops, and its events (kept
// in time order). Only the timing matters here: nothing is sampled.
class AnimationClip : public Object {
public:
    AnimationClip(std::string name, float length, bool loop = false);

    float Length() const { return length_; }
    bool IsLooping() const { return loop_; }
    void SetLooping(bool loop) { loop_ = loop; }

    const std::vector<AnimationEvent>& Events() const { return events_; }
    void AddEvent(AnimationEvent event);
    void SetEvents(std::vector<AnimationEvent> events);
    void ClearEvents() { events_.clear(); }

private:
    float length_;
    bool loop_;
    std::vector<AnimationEvent> events_;
};

}  // namespace engine
