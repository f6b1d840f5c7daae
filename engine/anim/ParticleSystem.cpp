/*
 * Simulates when particles are born and die, holding nothing but an age for each. Each step ages
 * the living first, then emits, then checks whether the system has run out. A system is playing
 * from Play until it has both stopped emitting and lost its last particle; Stop, Clear and
 * Simulate all end in NoticeIfStopped, which makes that change and tells the listeners.
 */
#include "engine/anim/ParticleSystem.hpp"

#include "engine/core/GuardedCall.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Depth first, each child before its own children. The starting object is not searched, as
// ForSystems has already put its own system first.
void CollectDescendants(const Transform& parent, std::vector<Handle<ParticleSystem>>& into) {
    for (const Transform* child : parent.Children()) {
        for (auto* system : child->GetSceneObject().GetComponents<ParticleSystem>()) into.emplace_back(system);
        CollectDescendants(*child, into);
    }
}

}  // namespace

template <class Fn>
void ParticleSystem::ForSystems(bool withChildren, Fn fn) {
    // Handles, taken before any call: a stopped notice may destroy what comes next, this one too.
    std::vector<Handle<ParticleSystem>> systems{Handle<ParticleSystem>(this)};
    if (withChildren) CollectDescendants(GetTransform(), systems);
    for (const auto& handle : systems) {
        if (ParticleSystem* system = handle.Get()) fn(*system);
    }
}

void ParticleSystem::Play(bool withChildren) {
    ForSystems(withChildren, [](ParticleSystem& system) {
        // A system still emitting is not restarted. One that is winding down begins a new cycle
        // and keeps its living particles.
        if (system.emitting_) return;
        system.playing_ = true;
        system.emitting_ = true;
        system.cycleTime_ = 0.0f;
        system.toEmit_ = 0.0f;
        system.delayLeft_ = std::max(0.0f, system.main.startDelay);
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForSystems(withChildren, [behavior](ParticleSystem& system) {
        system.emitting_ = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) system.ages_.clear();
        // With no particles left the notice comes at once; otherwise a later Simulate gives it.
        system.NoticeIfStopped();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSystems(withChildren, [](ParticleSystem& system) {
        system.ages_.clear();
        system.NoticeIfStopped();
    });
}

void ParticleSystem::OnStartStep() {
    // Children are left out because each one's own start step follows its own playOnAwake.
    if (main.playOnAwake && !playing_) Play(false);
}

void ParticleSystem::OnFrameStep() { Simulate(static_cast<float>(Time::DeltaTime())); }

void ParticleSystem::Simulate(float seconds) {
    if (!playing_ || !(seconds > 0.0f)) return;
    const float step = seconds * std::max(0.0f, main.simulationSpeed);
    // Ageing comes before emission, so new particles are not aged by the step that bore them.
    AgeParticles(step);
    if (emitting_) Emit(step);
    NoticeIfStopped();
}

void ParticleSystem::AgeParticles(float seconds) {
    const float lifetime = main.startLifetime;
    for (float& age : ages_) age += seconds;
    std::erase_if(ages_, [lifetime](float age) { return age >= lifetime; });
}

void ParticleSystem::Emit(float seconds) {
    if (delayLeft_ > 0.0f) {
        // Only the rest of the step emits: a delay of 0.3 and a step of 0.5 leave 0.2.
        const float waited = std::min(delayLeft_, seconds);
        delayLeft_ -= waited;
        seconds -= waited;
        if (seconds <= 0.0f) return;
    }
    float emitting = seconds;
    cycleTime_ += seconds;
    if (!main.looping && cycleTime_ >= main.duration) {
        // The cycle's last stretch still emits; then the system winds down.
        emitting -= cycleTime_ - main.duration;
        cycleTime_ = main.duration;
        emitting_ = false;
    } else if (main.looping && main.duration > 0.0f) {
        cycleTime_ = std::fmod(cycleTime_, main.duration);
    }
    if (!emission.enabled || !(emission.rateOverTime > 0.0f)) return;
    // At rate 10 a 0.016 second step adds 0.16, so the first particle comes on the seventh step.
    toEmit_ += emission.rateOverTime * std::max(0.0f, emitting);
    const auto capacity = static_cast<std::size_t>(std::max(0, main.maxParticles));
    while (toEmit_ >= 1.0f) {
        toEmit_ -= 1.0f;
        // Births over the limit are dropped rather than saved up, so no burst follows when room
        // appears.
        if (ages_.size() < capacity) ages_.push_back(0.0f);
    }
}

void ParticleSystem::NoticeIfStopped() {
    if (!playing_ || emitting_ || !ages_.empty()) return;
    // Cleared before the listeners run, so a Stop or Clear from one of them cannot give the notice
    // twice.
    playing_ = false;
    // A listener may destroy the object there and then: the description and the handle are
    // taken first.
    const std::string description = DescribeCall("stopped notice", *this);
    const Handle<ParticleSystem> self(this);
    GuardedCall(description, [this] { stopped.Invoke(); });
    if (!self) return;
    GetSceneObject().SendMessage("OnParticleSystemStopped", SendMessageOptions::DontRequireReceiver);
}

}  // namespace engine
