/*
 * Describes the animator and the particle system to the type registry, so that their settings can
 * be read and written by name. Animator's settings are direct members and are given as member
 * pointers, while a particle system's sit one level down in its groups and go through small getter
 * and setter functions. A static initialiser starts the registration, and a guard lets later calls
 * pass without repeating it.
 */
#include "engine/anim/AnimTypes.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/anim/ParticleSystem.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace engine {

namespace {

// Part picks the group inside the system and Member the value inside that group. Both are template
// arguments, so the returned lambda captures nothing.
template <auto Part, auto Member>
auto Get() {
    return [](const ParticleSystem& p) { return (p.*Part).*Member; };
}
template <auto Part, auto Member>
auto Set() {
    // The generic parameter lets one template serve the float, bool and int settings alike.
    return [](ParticleSystem& p, auto v) { (p.*Part).*Member = v; };
}

// The settings by their group: "main.duration", "emission.rateOverTime", "shape.radius".
void RegisterParticleSystem() {
    using P = ParticleSystem;
    TypeRegistry::Register<P, Behaviour>("ParticleSystem")
        .Property("main.duration", Get<&P::main, &ParticleMain::duration>(), Set<&P::main, &ParticleMain::duration>())
        .Property("main.looping", Get<&P::main, &ParticleMain::looping>(), Set<&P::main, &ParticleMain::looping>())
        .Property("main.startDelay", Get<&P::main, &ParticleMain::startDelay>(), Set<&P::main, &ParticleMain::startDelay>())
        .Property("main.startLifetime", Get<&P::main, &ParticleMain::startLifetime>(),
                  Set<&P::main, &ParticleMain::startLifetime>())
        .Property("main.startSpeed", Get<&P::main, &ParticleMain::startSpeed>(), Set<&P::main, &ParticleMain::startSpeed>())
        .Property("main.startSize", Get<&P::main, &ParticleMain::startSize>(), Set<&P::main, &ParticleMain::startSize>())
        .Property("main.simulationSpeed", Get<&P::main, &ParticleMain::simulationSpeed>(),
                  Set<&P::main, &ParticleMain::simulationSpeed>())
        .Property("main.maxParticles", Get<&P::main, &ParticleMain::maxParticles>(),
                  Set<&P::main, &ParticleMain::maxParticles>())
        .Property("main.playOnAwake", Get<&P::main, &ParticleMain::playOnAwake>(),
                  Set<&P::main, &ParticleMain::playOnAwake>())
        .Property("emission.enabled", Get<&P::emission, &ParticleEmission::enabled>(),
                  Set<&P::emission, &ParticleEmission::enabled>())
        .Property("emission.rateOverTime", Get<&P::emission, &ParticleEmission::rateOverTime>(),
                  Set<&P::emission, &ParticleEmission::rateOverTime>())
        .Property("shape.enabled", Get<&P::shape, &ParticleShape::enabled>(), Set<&P::shape, &ParticleShape::enabled>())
        .Property("shape.radius", Get<&P::shape, &ParticleShape::radius>(), Set<&P::shape, &ParticleShape::radius>())
        .Property("shape.angle", Get<&P::shape, &ParticleShape::angle>(), Set<&P::shape, &ParticleShape::angle>())
        .Property(
            "shape.shapeType", [](const P& p) { return static_cast<int>(p.shape.shapeType); },
            [](P& p, int v) {
                // Edge is the last enumerator, so 0 to 5 are accepted, while -1 or 6 leaves the
                // shape as it was. An enumerator added after Edge needs this bound moved.
                if (v >= 0 && v <= static_cast<int>(ParticleShapeType::Edge)) p.shape.shapeType = static_cast<ParticleShapeType>(v);
            })
        .Method("Play", &P::Play)
        .Method("Stop", &P::Stop)
        .Method("Clear", &P::Clear)
        .Event("stopped", &P::stopped);
}

void RegisterOnce() {
    TypeRegistry::Register<Animator, Behaviour>("Animator")
        .Field("speed", &Animator::speed)
        .Field("ikPass", &Animator::ikPass)
        .Field("playOnStart", &Animator::playOnStart);
    RegisterParticleSystem();
}

// The comma expression runs the registration while this file's globals are initialised; the bool
// exists only to give that call a place.
[[maybe_unused]] const bool kRegisteredAtStart = (RegisterAnimTypes(), true);

}  // namespace

void RegisterAnimTypes() {
    // A function-local static is initialised once, even with several threads, so whichever caller
    // comes first does the work.
    static const bool done = (RegisterOnce(), true);
    (void)done;
}

}  // namespace engine
