/*
 * Drives a component's life: creation on first activation, then enabled and disabled in pairs,
 * then destruction. A behaviour runs while its own switch is on and its object is active in the
 * hierarchy. Flags are set before the matching callback, because callbacks may re-enter these
 * methods. Callbacks go through GuardedCall, and routines live in the player under this instance's
 * id.
 */
#include "engine/core/Behaviour.hpp"

#include "engine/core/GuardedCall.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"

#include <exception>
#include <string>

namespace engine {

// Calls no callbacks, as the derived part is already gone; it only removes what the player still
// holds.
Behaviour::~Behaviour() {
    if (Player::Exists()) {
        Player::Current().Routines().StopAllOf(GetInstanceId());
        Player::Current().UnregisterBehaviour(*this);
    }
}

bool Behaviour::IsActiveAndEnabled() const { return enabled_ && GetSceneObject().ActiveInHierarchy(); }

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before creation only the flag is kept, and the first activation reads it.
    if (!created_ || destroyed_) return;
    if (enabled && GetSceneObject().ActiveInHierarchy()) {
        Activate();
    } else if (!enabled) {
        // Switching the behaviour off leaves its routines running; deactivating the object stops
        // them.
        Deactivate();
    }
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (destroyed_ || !GetSceneObject().ActiveInHierarchy()) {
        Log::Error("Routine cannot be started because the object " + GetSceneObject().Name() + " is inactive.");
        return kNoRoutine;
    }
    if (!Player::Exists()) {
        Log::Error("Routine cannot be started on " + GetSceneObject().Name() + ": no player is running.");
        return kNoRoutine;
    }
    auto& player = Player::Current();
    return player.Routines().Start(GetInstanceId(), std::move(routine), player.Clock());
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    // Without a player no routine can be running.
    if (handle != kNoRoutine && Player::Exists()) Player::Current().Routines().Stop(handle);
}

void Behaviour::StopAllRoutines() {
    if (Player::Exists()) Player::Current().Routines().StopAllOf(GetInstanceId());
}

void Behaviour::HandleCreate() {
    // Registration comes first, so the behaviour is known to the player before OnCreate runs.
    Player::Current().RegisterBehaviour(*this);
    if (GetSceneObject().ActiveInHierarchy()) HandleActiveInHierarchyChanged(true);
}

void Behaviour::HandleActiveInHierarchyChanged(bool active) {
    if (destroyed_) return;
    if (active) {
        if (!created_) {
            // Set before the call, so an OnCreate that toggles its object does not run twice. It
            // runs even when the behaviour is switched off.
            created_ = true;
            GuardedCall("OnCreate", *this, [this] { OnCreate(); });
        }
        // Checked afresh because OnCreate may have disabled, destroyed or deactivated the
        // behaviour.
        if (enabled_ && !destroyed_ && GetSceneObject().ActiveInHierarchy()) Activate();
    } else {
        // Routines stop first: OnDisabled may switch the object back on and start new ones.
        StopAllRoutines();
        Deactivate();
    }
}

void Behaviour::HandleDestroy() {
    if (destroyed_) return;
    Deactivate();
    // Set after OnDisabled but before routines stop: those OnDisabled started are stopped too, and
    // StartRoutine refuses new ones from here on.
    destroyed_ = true;
    StopAllRoutines();
    // An object that was never active had no OnCreate, so it gets no OnDestroyed.
    if (created_) GuardedCall("OnDestroyed", *this, [this] { OnDestroyed(); });
    Player::Current().UnregisterBehaviour(*this);
}

void Behaviour::Activate() {
    // Keeps the pairs matched: a second activation without a deactivation between does nothing.
    if (running_) return;
    running_ = true;
    GuardedCall("OnEnabled", *this, [this] { OnEnabled(); });
    // Asked for on each activation until started_ is set, so re-enabling later does not start it
    // again.
    if (!started_) Player::Current().QueueStart(*this);
}

void Behaviour::Deactivate() {
    if (!running_) return;
    running_ = false;
    GuardedCall("OnDisabled", *this, [this] { OnDisabled(); });
}

}  // namespace engine
