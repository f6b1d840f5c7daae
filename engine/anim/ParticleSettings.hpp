#pragma once

#include "engine/math/Color.hpp"
#include "engine/math/Vector3.hpp"

#include <cstdint>

namespace engine {

// The main settings of a particle system: how long one cycle emits, whether it repeats, and
// what every new particle starts with.
struct ParticleMain {
    float duration = 5.0f;  // seconds of one emission cycle
    bool looping = true;
    float startDelay = 0.0f;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::white;
    float simulationSpeed = 1.0f;
    int maxParticles = 1000;
    bool playOnAwake = true;
};

// How many particles are born: per second while a cycle runs.
struct ParticleEmission {
    bool enabled = true;
    float rateOverTime = 10.0f;
};

enum class ParticleShapeType : std::uint8_t { Sphere, Hemisphere, Cone, Box, Circle, Edge };

// Where particles are born (kept for the renderer; the timing does not depend on it).
struct ParticleShape {
    bool enabled = true;
    ParticleShapeType shapeType = ParticleShapeType::Cone;
    float radius = 1.0f;
    float angle = 25.0f;  // degrees, for the cone
    Vector3 scale = Vector3::one;
};

enum class ParticleStopBehavior : std::uint8_t {
    StopEmitting,          // the particles alive live out their lives
    StopEmittingAndClear,  // and they are gone at once
};

}  // namespace engine
