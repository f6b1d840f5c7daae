#pragma once

#include "engine/anim/AnimatorController.hpp"
#include "engine/core/Behaviour.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Where an animator's playhead is.
struct AnimatorStateInfo {
    std::string name;            // the state (clip) playing; empty when none
    float time = 0.0f;           // seconds into the current state
    float normalizedTime = 0.0f; // time / length; counts up past 1 for looping states
    float length = 0.0f;
    bool loop = false;
    bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

// Plays the states of its controller on the frame loop: each frame step advances the playhead
// by the frame time times `speed`, and the clip's events passed on the way are sent to this
// object's components by method name. A looping state wraps around; another state stops at
// its end. After each advance it sends "OnAnimatorMove" and, with `ikPass`, "OnAnimatorIK"
// (layer 0) to the object's components.
class Animator : public Behaviour {
public:
    void SetController(std::shared_ptr<AnimatorController> controller);
    const std::shared_ptr<AnimatorController>& RuntimeAnimatorController() const { return controller_; }

    // Plays a state from a normalised time (0 = start). False, with an error line, for a
    // state the controller does not have.
    bool Play(std::string_view stateName, float normalizedTime = 0.0f);
    void Stop();
    bool IsPlaying() const { return playing_; }
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;

    // States by name: each keeps its own playhead while another plays. Unknown names give an
    // error line (and false or nothing).
    bool PlayState(std::string_view stateName);  // from where its playhead stands
    bool SetStateTime(std::string_view stateName, float seconds);
    bool SetStateNormalizedTime(std::string_view stateName, float normalizedTime);
    std::optional<float> StateTime(std::string_view stateName) const;
    std::optional<float> StateNormalizedTime(std::string_view stateName) const;

    // Advances by that many (scaled) seconds now; the frame step calls it.
    void Advance(float seconds);

    float speed = 1.0f;
    bool ikPass = false;
    bool playOnStart = true;  // plays the default state at the first frame when nothing plays

    void OnStartStep() override;
    void OnFrameStep() override;

private:
    void FireEvents(const AnimationClip& clip, float from, float to, bool includeEnd);
    std::shared_ptr<AnimationClip> FindState(std::string_view stateName) const;

    std::shared_ptr<AnimatorController> controller_;
    std::shared_ptr<AnimationClip> state_;
    float time_ = 0.0f;        // seconds into the state, not wrapped
    std::map<std::string, float, std::less<>> stateTimes_;  // playheads of the states not playing
    bool playing_ = false;
};

}  // namespace engine
