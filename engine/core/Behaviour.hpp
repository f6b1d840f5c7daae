#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Routine.hpp"

#include <cstddef>

namespace engine {

// A component with the lifecycle steps of the frame loop and routines.
//
// Order for one behaviour: OnCreate (once, the first time its object is active in the
// hierarchy), OnEnabled, OnStartStep (once, before its first frame step), then every frame
// OnFrameStep / OnLateStep and, per fixed step, OnPhysicsStep; OnDisabled when it or its
// object goes inactive; OnDestroyed once at the end if OnCreate ran.
class Behaviour : public Component {
public:
    Behaviour() = default;
    ~Behaviour() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy: the steps run.
    bool IsActiveAndEnabled() const;

    // Starts a routine owned by this behaviour; it runs at once up to its first wait.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Lifecycle steps, overridden by concrete behaviours.
    virtual void OnCreate() {}
    virtual void OnEnabled() {}
    virtual void OnStartStep() {}
    virtual void OnFrameStep() {}
    virtual void OnPhysicsStep() {}
    virtual void OnLateStep() {}
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Component hooks (called by the scene object).
    void HandleCreate() override;
    void HandleActiveInHierarchyChanged(bool active) override;
    void HandleDestroy() override;

    bool HasStarted() const { return started_; }

private:
    friend class Player;
    void Activate();
    void Deactivate();

    bool enabled_ = true;
    bool created_ = false;   // OnCreate has run
    bool running_ = false;   // OnEnabled ran and OnDisabled not yet
    bool started_ = false;   // OnStartStep has run
    bool destroyed_ = false;
    std::size_t slot_ = static_cast<std::size_t>(-1);  // index in the player's behaviour list
};

}  // namespace engine
