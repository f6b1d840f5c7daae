#pragma once

#include "engine/core/FrameHooks.hpp"
#include "engine/core/HookSlot.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Time.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Behaviour;
class Component;
class SceneManager;
class SceneObject;

// Owns the scenes, the behaviours' steps, routines, the clock and deferred destruction, and
// runs one frame per Step(). One player exists at a time; Current() reaches it.
class Player {
public:
    Player();
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    static Player& Current();
    static bool Exists();

    // Runs one frame of dt seconds (real seconds; the time scale applies inside).
    void Step(double dt);

    FrameClock& Clock() { return clock_; }
    const FrameClock& Clock() const { return clock_; }
    SceneManager& Scenes() { return *scenes_; }
    RoutineScheduler& Routines() { return routines_; }

    // Runs `hook` in every run of `phase`, by `order` (lower first, see hook_order) and among
    // equal orders in the order added, until the returned slot goes.
    [[nodiscard("the hook is removed when its slot goes")]] HookSlot AddHook(FramePhase phase, int order,
                                                                            std::function<void()> hook);

    // Deferred: the object lives until the end of the frame.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    // Deferred until `delaySeconds` of scaled time have passed, then at the end of that frame.
    void Destroy(SceneObject& object, double delaySeconds);
    void Destroy(Component& component, double delaySeconds);
    void DestroyImmediate(SceneObject& object);
    void DestroyImmediate(Component& component);

    void SetApplicationFocus(bool focused);
    void SetApplicationPause(bool paused);

    // A request to end the run; the host reads it after each frame.
    void Quit(int exitCode = 0) { quitCode_ = exitCode; }
    std::optional<int> QuitRequested() const { return quitCode_; }

    std::size_t BehaviourCount() const;

    // Internal: called by Behaviour.
    void RegisterBehaviour(Behaviour& behaviour);
    void UnregisterBehaviour(Behaviour& behaviour);
    void QueueStart(Behaviour& behaviour);

private:
    void AdvanceClock(double dt);
    void RunHooks(FramePhase phase);
    void RunFixedSteps();
    void RunStartSteps();
    template <class Fn>
    void ForEachRunningBehaviour(Fn step);
    void FlushDestroyQueue();
    void QueueDueDestroys();
    void DestroyLater(Object& object, double delaySeconds);
    void CompactBehaviours();

    FrameClock clock_;
    double fixedAccumulator_ = 0.0;
    std::unique_ptr<SceneManager> scenes_;
    RoutineScheduler routines_;
    std::vector<Behaviour*> behaviours_;  // null slots are compacted at the end of the frame
    bool behaviourRemoved_ = false;       // whether there is a null slot to compact
    std::vector<InstanceId> pendingStarts_;
    std::vector<InstanceId> destroyQueue_;
    struct TimedDestroy {
        InstanceId id;
        double due;  // on the scaled clock
    };
    std::vector<TimedDestroy> timedDestroys_;
    std::shared_ptr<FrameHooks> hooks_;  // shared only so that slots can tell it is gone
    std::optional<int> quitCode_;
};

// Shorthands on the current player.
void Destroy(SceneObject& object);
void Destroy(Component& component);
void Destroy(SceneObject& object, double delaySeconds);
void Destroy(Component& component, double delaySeconds);
void DestroyImmediate(SceneObject& object);
void DestroyImmediate(Component& component);
void KeepAcrossScenes(SceneObject& object);

}  // namespace engine
