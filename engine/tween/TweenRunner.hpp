#pragma once

#include "engine/core/HookSlot.hpp"
#include "engine/core/Object.hpp"
#include "engine/tween/LossWatch.hpp"
#include "engine/tween/Tween.hpp"

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

// Runs every tween of the current player in the frame's Tweens phase (after the routines,
// before the late steps), each on its own clock (scaled or unscaled frame time). Tweens made
// or killed by a callback during the run are safe: a new one waits for the next frame, a
// killed one is freed after the run. It empties itself when the player goes, with the other
// process-wide stores. Main thread only.
class TweenRunner {
public:
    static TweenRunner& Instance();

    // Takes a new tween and hooks the runner to the current player when it is not yet.
    Tween& Add(std::unique_ptr<Tween> tween);
    // Hands a running tween over to its new owner (a sequence); null when it is not here.
    std::unique_ptr<Tween> Release(const Tween& tween);

    // Ends the tweens of that target; with `complete` each jumps to its end value and runs its
    // completion first. Returns how many ended.
    std::size_t Kill(InstanceId target, bool complete = false);
    std::size_t KillTween(Tween::TweenId id, bool complete = false);
    std::size_t KillAll(bool complete = false);

    bool IsRunning(Tween::TweenId id) const;
    // The running tween of that id (a weak reference by id, as scripts hold tweens); null once
    // it ended, was killed or went into a sequence.
    Tween* Find(Tween::TweenId id);
    std::size_t RunningCount() const;

    // One run of the Tweens phase; the hook calls it.
    void Update(double deltaTime, double unscaledDeltaTime);
    // Drops every tween without callbacks (the player's end).
    void Clear();

private:
    TweenRunner() = default;
    void HookToPlayer();
    template <class Match>
    std::size_t KillWhere(Match match, bool complete);
    void Settle();

    std::vector<std::unique_ptr<Tween>> tweens_;  // null slots are compacted after a run
    std::vector<std::unique_ptr<Tween>> added_;   // made during a run
    HookSlot hook_;
    LossWatch losses_;
    bool running_ = false;
};

}  // namespace engine
