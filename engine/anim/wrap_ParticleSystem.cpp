/*
 * Exposes particle systems to Lua: constexpr member tables describe the methods, properties and
 * enum values, and OpenParticleSystem hands them to the binder. The three settings modules reach
 * scripts as small handles that carry an instance id. Reading or writing a setting looks the
 * system up by that id again, then follows two member pointers to the field. A script that keeps a
 * module after its system died therefore gets an error on the next access, not a stale pointer.
 */
#include "engine/anim/AnimBindings.hpp"
#include "engine/anim/ParticleSettings.hpp"
#include "engine/anim/ParticleSystem.hpp"
#include "engine/core/Object.hpp"
#include "engine/lua/Binder.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vector3.hpp"

#include <stdexcept>

namespace engine::lua {

namespace {

using engine::ParticleSystem;

// The main, emission and shape modules as scripts reach them: a handle of the system, so that
// `ps.main.startSpeed = 3` changes the system itself, not a copy of its settings.
struct MainModule {
    InstanceId system = kNoInstance;
};
struct EmissionModule {
    InstanceId system = kNoInstance;
};
struct ShapeModule {
    InstanceId system = kNoInstance;
};

// Resolves the handle anew on each access, so no pointer is kept between script calls. The
// dynamic_cast gives null both for a null lookup and for an object of another type, and both
// throw, so callers can use the reference unchecked.
template <class Ref>
ParticleSystem& SystemOf(const Ref& ref) {
    auto* system = dynamic_cast<ParticleSystem*>(ObjectRegistry::Find(ref.system));
    if (!system) throw std::runtime_error("the particle system was destroyed");
    return *system;
}

// Getter and setter for one field, made at compile time from two member pointers: Module picks the
// settings struct inside the system, Setting the field inside that struct. For startSpeed, Set
// comes down to system.main.startSpeed = value.
template <class Ref, auto Module, auto Setting>
struct ModuleSetting {
    using V = typename detail::MemberOf<decltype(Setting)>::Value;
    // Returns by value, so for a setting of several components the caller gets a copy, and a
    // change has to come back through Set.
    static V Get(const Ref& ref) { return (SystemOf(ref).*Module).*Setting; }
    // The handle can be const because the write goes to the system it names. The value is stored
    // as given, with no range check here.
    static void Set(const Ref& ref, const V& value) { (SystemOf(ref).*Module).*Setting = value; }
};

// The accessors go to Property as template arguments, so an entry carries no state of its own and
// the tables below can be constexpr.
template <class Ref, auto Module, auto Setting>
constexpr Member Setting_(const char* name) {
    using S = ModuleSetting<Ref, Module, Setting>;
    return Property<&S::Get, &S::Set>(name);
}

using engine::ParticleEmission;
using engine::ParticleMain;
using engine::ParticleShape;

// Script names are separate from the C++ field names: looping is "loop" to scripts, so a field can
// be renamed without breaking them. Each table closes with End(), so new entries go before it.
constexpr Member kMain[] = {
    Setting_<MainModule, &ParticleSystem::main, &ParticleMain::looping>("loop"),
    Setting_<MainModule, &ParticleSystem::main, &ParticleMain::startDelay>("startDelay"),
    Setting_<MainModule, &ParticleSystem::main, &ParticleMain::startLifetime>("startLifetime"),
    Setting_<MainModule, &ParticleSystem::main, &ParticleMain::startSpeed>("startSpeed"),
    Setting_<MainModule, &ParticleSystem::main, &ParticleMain::startSize>("startSize"),
    Setting_<MainModule, &ParticleSystem::main, &ParticleMain::startColor>("startColor"),
    Setting_<MainModule, &ParticleSystem::main, &ParticleMain::simulationSpeed>("simulationSpeed"),
    Setting_<MainModule, &ParticleSystem::main, &ParticleMain::maxParticles>("maxParticles"),
    Setting_<MainModule, &ParticleSystem::main, &ParticleMain::playOnAwake>("playOnAwake"),
    End(),
};

constexpr Member kEmission[] = {
    Setting_<EmissionModule, &ParticleSystem::emission, &ParticleEmission::enabled>("enabled"),
    Setting_<EmissionModule, &ParticleSystem::emission, &ParticleEmission::rateOverTime>("rateOverTime"),
    End(),
};

constexpr Member kShape[] = {
    Setting_<ShapeModule, &ParticleSystem::shape, &ParticleShape::enabled>("enabled"),
    Setting_<ShapeModule, &ParticleSystem::shape, &ParticleShape::shapeType>("shapeType"),
    Setting_<ShapeModule, &ParticleSystem::shape, &ParticleShape::radius>("radius"),
    Setting_<ShapeModule, &ParticleSystem::shape, &ParticleShape::angle>("angle"),
    Setting_<ShapeModule, &ParticleSystem::shape, &ParticleShape::scale>("scale"),
    End(),
};

// These build a new handle at each read of the property; two reads of ps.main give two handles
// that lead to the same system.
MainModule MainOf(const ParticleSystem& p) { return {p.GetInstanceId()}; }
EmissionModule EmissionOf(const ParticleSystem& p) { return {p.GetInstanceId()}; }
ShapeModule ShapeOf(const ParticleSystem& p) { return {p.GetInstanceId()}; }

// One wrapper for each argument count, because a pointer to a member function carries no default
// arguments and names a single overload. A shorter call from a script thus gets whatever
// ParticleSystem does when the argument is left out.
void Play0(ParticleSystem& p) { p.Play(); }
void Play1(ParticleSystem& p, bool withChildren) { p.Play(withChildren); }
void Stop0(ParticleSystem& p) { p.Stop(); }
void Stop1(ParticleSystem& p, bool withChildren) { p.Stop(withChildren); }
void Stop2(ParticleSystem& p, bool withChildren, engine::ParticleStopBehavior b) { p.Stop(withChildren, b); }
void Clear0(ParticleSystem& p) { p.Clear(); }
void Clear1(ParticleSystem& p, bool withChildren) { p.Clear(withChildren); }
// A double holds each whole count up to 2^53 exactly, so the conversion loses nothing for any
// realistic number of particles.
double Count(const ParticleSystem& p) { return static_cast<double>(p.ParticleCount()); }

// Entries with a getter alone cannot be assigned. That includes main, emission and shape, yet
// their fields are writable through the handle they return.
constexpr Member kSystem[] = {
    Method<&Play0, &Play1>("Play"),
    Method<&Stop0, &Stop1, &Stop2>("Stop"),
    Method<&Clear0, &Clear1>("Clear"),
    Method<&ParticleSystem::Simulate>("Simulate"),
    Property<&ParticleSystem::IsPlaying>("isPlaying"),
    Property<&ParticleSystem::IsEmitting>("isEmitting"),
    Property<&ParticleSystem::IsStopped>("isStopped"),
    Property<&Count>("particleCount"),
    Property<&ParticleSystem::Time>("time"),
    Property<&MainOf>("main"),
    Property<&EmissionOf>("emission"),
    Property<&ShapeOf>("shape"),
    EventField<&ParticleSystem::stopped>("stopped"),
    End(),
};

// The numbers come from the C++ enum by cast, so reordering it cannot put names and values out of
// step. A new enumerator needs its own line here, before the empty closing entry.
constexpr EnumValue kShapeType[] = {
    {"Sphere", static_cast<int>(engine::ParticleShapeType::Sphere)},
    {"Hemisphere", static_cast<int>(engine::ParticleShapeType::Hemisphere)},
    {"Cone", static_cast<int>(engine::ParticleShapeType::Cone)},
    {"Box", static_cast<int>(engine::ParticleShapeType::Box)},
    {"Circle", static_cast<int>(engine::ParticleShapeType::Circle)},
    {"Edge", static_cast<int>(engine::ParticleShapeType::Edge)},
    {},
};

constexpr EnumValue kStopBehavior[] = {
    {"StopEmitting", static_cast<int>(engine::ParticleStopBehavior::StopEmitting)},
    {"StopEmittingAndClear", static_cast<int>(engine::ParticleStopBehavior::StopEmittingAndClear)},
    {},
};

}  // namespace

// The enums and module handles are registered before ParticleSystem, whose Stop takes one of those
// enums and whose properties return the handles, so what its table refers to is known by then.
void OpenParticleSystem(LuaState& lua) {
    RegisterEnum<engine::ParticleShapeType>(lua, "Engine", "ParticleSystemShapeType", kShapeType);
    RegisterEnum<engine::ParticleStopBehavior>(lua, "Engine", "ParticleSystemStopBehavior", kStopBehavior);
    RegisterClass<MainModule>(lua, "Engine.ParticleSystem", "MainModule", kMain);
    RegisterClass<EmissionModule>(lua, "Engine.ParticleSystem", "EmissionModule", kEmission);
    RegisterClass<ShapeModule>(lua, "Engine.ParticleSystem", "ShapeModule", kShape);
    RegisterClass<ParticleSystem, engine::Behaviour>(lua, "Engine", "ParticleSystem", kSystem);
}

}  // namespace engine::lua
