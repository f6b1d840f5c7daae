#pragma once

#include "engine/anim/ParticleSettings.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"

#include <cstddef>
#include <vector>

namespace engine {

// A particle system as data and timing: its settings, and on the frame loop (scaled time,
// times the simulation speed) when particles are born and how many live. Drawing them is the
// render layer's business. When it has stopped emitting and its last particle is gone it
// gives the stopped notice: the `stopped` event, and the message "OnParticleSystemStopped" to
// its object's components.
class ParticleSystem : public Behaviour {
public:
    // `withChildren`: the particle systems of the child objects too.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);

    bool IsPlaying() const { return playing_; }   // playing, or stopped with particles still alive
    bool IsEmitting() const { return emitting_; }
    bool IsStopped() const { return !playing_; }
    std::size_t ParticleCount() const { return ages_.size(); }
    float Time() const { return cycleTime_; }  // seconds into the current cycle

    // Runs the system on by that many seconds (before the simulation speed); the frame step
    // calls it with the frame time.
    void Simulate(float seconds);

    ParticleMain main;
    ParticleEmission emission;
    ParticleShape shape;
    Event<> stopped;

    void OnStartStep() override;
    void OnFrameStep() override;

private:
    template <class Fn>
    void ForSystems(bool withChildren, Fn fn);
    void AgeParticles(float seconds);
    void Emit(float seconds);
    void NoticeIfStopped();

    std::vector<float> ages_;  // seconds each live particle has lived
    float cycleTime_ = 0.0f;
    float delayLeft_ = 0.0f;
    float toEmit_ = 0.0f;      // fractional particles carried to the next step
    bool playing_ = false;
    bool emitting_ = false;
};

}  // namespace engine
