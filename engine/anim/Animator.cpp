/*
 * Moves a playhead through the current clip and sends the clip's events to the object's components
 * as it passes them. Play chooses the clip, Advance moves the playhead and FireEvents delivers
 * what lies between the old and new positions. The current clip's playhead lives in time_ and
 * those of the others in stateTimes_, by name; the state methods pick the right one. Event
 * handlers can call back into the animator, so Advance compares state_ with the clip it started on
 * before writing anything back.
 */
#include "engine/anim/Animator.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Value.hpp"

#include <cmath>
#include <vector>

namespace engine {

// Stored playheads belong to the old controller's clips, so they go with it; nothing plays until
// the next Play.
void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    stateTimes_.clear();
    state_.reset();
    playing_ = false;
    time_ = 0.0f;
}

bool Animator::Play(std::string_view stateName, float normalizedTime) {
    auto clip = controller_ ? controller_->FindClip(stateName) : nullptr;
    if (!clip) {
        Log::Error("Animator on " + GetSceneObject().Name() + " has no state \"" + std::string(stateName) + "\"");
        return false;
    }
    // The outgoing state's playhead is saved before time_ is overwritten, so PlayState can resume
    // it later.
    if (state_ && state_ != clip) stateTimes_[state_->Name()] = time_;
    state_ = std::move(clip);
    time_ = std::max(0.0f, normalizedTime) * state_->Length();
    playing_ = true;
    return true;
}

std::shared_ptr<AnimationClip> Animator::FindState(std::string_view stateName) const {
    auto clip = controller_ ? controller_->FindClip(stateName) : nullptr;
    if (!clip) Log::Error("Animator on " + GetSceneObject().Name() + " has no state \"" + std::string(stateName) + "\"");
    return clip;
}

bool Animator::PlayState(std::string_view stateName) {
    const auto clip = FindState(stateName);
    if (!clip) return false;
    // Read before Play changes the playhead. Play takes a normalised time, hence the division; a
    // clip of zero length starts at 0.
    const float time = StateTime(stateName).value_or(0.0f);
    return Play(stateName, clip->Length() > 0.0f ? time / clip->Length() : 0.0f);
}

bool Animator::SetStateTime(std::string_view stateName, float seconds) {
    const auto clip = FindState(stateName);
    if (!clip) return false;
    // NaN and infinity become 0, since a playhead holding either would spoil every later step.
    const float time = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    if (clip == state_) {
        time_ = time;
    } else {
        stateTimes_[clip->Name()] = time;
    }
    return true;
}

bool Animator::SetStateNormalizedTime(std::string_view stateName, float normalizedTime) {
    const auto clip = FindState(stateName);
    return clip && SetStateTime(stateName, normalizedTime * clip->Length());
}

std::optional<float> Animator::StateTime(std::string_view stateName) const {
    const auto clip = FindState(stateName);
    if (!clip) return std::nullopt;
    // Not wrapped: a looping 2 second clip may give 5 here, which is 2.5 normalised.
    if (clip == state_) return time_;
    const auto stored = stateTimes_.find(clip->Name());
    return stored == stateTimes_.end() ? 0.0f : stored->second;
}

std::optional<float> Animator::StateNormalizedTime(std::string_view stateName) const {
    const auto clip = FindState(stateName);
    if (!clip) return std::nullopt;
    const float time = StateTime(stateName).value_or(0.0f);
    return clip->Length() > 0.0f ? time / clip->Length() : 0.0f;
}

// Keeps the state and its playhead, so PlayState goes on from here while a plain Play starts again
// at 0.
void Animator::Stop() { playing_ = false; }

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int /*layer*/) const {
    AnimatorStateInfo info;
    if (!state_) return info;
    info.name = state_->Name();
    info.length = state_->Length();
    info.loop = state_->IsLooping();
    info.time = time_;
    info.normalizedTime = info.length > 0.0f ? time_ / info.length : 1.0f;
    return info;
}

void Animator::OnStartStep() {
    if (playOnStart && !state_ && controller_ && !controller_->AnimationClips().empty()) {
        Play(controller_->AnimationClips().front()->Name());
    }
}

void Animator::OnFrameStep() { Advance(static_cast<float>(Time::DeltaTime())); }

void Animator::Advance(float seconds) {
    if (!playing_ || !state_) return;
    // Events may replace the state or destroy things: work on what was playing.
    const std::shared_ptr<AnimationClip> clip = state_;
    const float length = clip->Length();
    const float step = seconds * speed;
    // A paused frame or a speed of zero or less moves nothing and sends no messages either.
    if (step <= 0.0f) return;
    const float from = time_;
    float to = from + step;
    if (clip->IsLooping() && length > 0.0f) {
        // Each cycle passed fires its events, those at its very end included; a long frame is
        // capped so it cannot loop for ever. Cycle n spans [n * length, (n + 1) * length) with
        // its bounds always computed the same way, so that rounding can neither repeat nor skip
        // an event at a cycle's bound from one frame to the next.
        float first = std::floor(from / length);
        // The division may round across a cycle's bound, so the floor is corrected against the
        // same products the loop uses.
        for (int i = 0; i < 2 && (first + 1.0f) * length <= from; ++i) first += 1.0f;
        for (int i = 0; i < 2 && first > 0.0f && first * length > from; ++i) first -= 1.0f;
        // With length 2, from 1.5 and to 4.5, this fires 1.5 to 2, then 0 to 2, then 0 to 0.5.
        // Past 64 cycles events are dropped, but the playhead still reaches its target.
        for (int cycle = 0; cycle < 64; ++cycle) {
            const float cycleStart = (first + static_cast<float>(cycle)) * length;
            const float cycleEnd = (first + static_cast<float>(cycle) + 1.0f) * length;
            const float start = cycle == 0 ? std::max(0.0f, from - cycleStart) : 0.0f;
            const bool completes = to >= cycleEnd;
            FireEvents(*clip, start, completes ? length : to - cycleStart, completes);
            if (!completes || state_ != clip) break;
        }
    } else {
        const bool reachesEnd = to >= length;
        if (reachesEnd) to = length;
        // A playhead already at the end fires nothing again. The exception is a clip of zero
        // length, whose events at 0 fire once before it stops, even if it is set to loop.
        if (from < length || (from == length && length == 0.0f)) FireEvents(*clip, from, to, reachesEnd);
        if (reachesEnd && state_ == clip) playing_ = false;
    }
    // If an event switched states, time_ already belongs to the new one.
    if (state_ == clip) time_ = to;
    SceneObject& object = GetSceneObject();
    object.SendMessage("OnAnimatorMove", SendMessageOptions::DontRequireReceiver);
    if (ikPass) object.SendMessage("OnAnimatorIK", Value(0), SendMessageOptions::DontRequireReceiver);
}

void Animator::FireEvents(const AnimationClip& clip, float from, float to, bool includeEnd) {
    std::vector<AnimationEvent> due;
    for (const auto& event : clip.Events()) {
        // The end is left out unless asked for: with steps 0 to 0.5 and 0.5 to 1, an event at 0.5
        // fires once, in the second. Due events are copied because a handler may change the clip's
        // list.
        if (event.time >= from && (event.time < to || (includeEnd && event.time <= to))) due.push_back(event);
    }
    const Handle<SceneObject> object(&GetSceneObject());
    for (const auto& event : due) {
        // A handler may have destroyed the object, so the handle is tested before each send.
        if (!object) return;
        object->SendMessage(event.functionName, Value(event.stringParameter), SendMessageOptions::DontRequireReceiver);
    }
}

}  // namespace engine
