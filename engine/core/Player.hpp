#pragma once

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

// The points of a frame where other engine modules plug in, in frame order.
enum class FramePhase {
    Messages,      // queued callback messages and finished transfers
    Input,
    PhysicsWorld,  // once per fixed step, after physics-step behaviours and fixed-step routines
    Contacts,      // once per fixed step, after the world step
    Tweens,
    Layout,        // UI layout and canvas pre-render
    Draw,
};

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

    using HookId = std::uint64_t;
    HookId AddHook(FramePhase phase, std::function<void()> hook);
    void RemoveHook(HookId id);

    // Deferred: the object lives until the end of the frame.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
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
    void CompactBehaviours();

    struct Hook {
        HookId id;
        FramePhase phase;
        std::function<void()> run;
    };

    FrameClock clock_;
    double fixedAccumulator_ = 0.0;
    std::unique_ptr<SceneManager> scenes_;
    RoutineScheduler routines_;
    std::vector<Behaviour*> behaviours_;  // null slots are compacted at the end of the frame
    std::vector<InstanceId> pendingStarts_;
    std::vector<InstanceId> destroyQueue_;
    std::vector<Hook> hooks_;
    HookId nextHookId_ = 1;
    std::optional<int> quitCode_;
};

// Shorthands on the current player.
void Destroy(SceneObject& object);
void Destroy(Component& component);
void DestroyImmediate(SceneObject& object);
void DestroyImmediate(Component& component);
void KeepAcrossScenes(SceneObject& object);

}  // namespace engine
