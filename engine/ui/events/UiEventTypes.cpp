/*
 * Registers the event system and the raycasters with the type registry, bases before derived
 * types, once per program, whether the first call comes from static initialisation or from a later
 * caller.
 */
#include "engine/ui/events/UiEventTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "engine/ui/events/GraphicRaycaster.hpp"
#include "engine/ui/events/Physics2DRaycaster.hpp"
#include "engine/ui/events/PhysicsRaycaster.hpp"

namespace engine {

namespace {

void RegisterOnce() {
    TypeRegistry::Register<EventSystem, Behaviour>("EventSystem").Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
    TypeRegistry::Register<BaseRaycaster, Behaviour>("BaseRaycaster").NoFactory();
    TypeRegistry::Register<PhysicsRaycaster, BaseRaycaster>("PhysicsRaycaster").Field("eventMask", &PhysicsRaycaster::eventMask);
    TypeRegistry::Register<Physics2DRaycaster, PhysicsRaycaster>("Physics2DRaycaster");
    TypeRegistry::Register<GraphicRaycaster, BaseRaycaster>("GraphicRaycaster");
}

[[maybe_unused]] const bool kRegisteredAtStart = (RegisterUiEventTypes(), true);

}  // namespace

void RegisterUiEventTypes() {
    // The static's initialiser runs once, so later calls skip RegisterOnce and no type is
    // registered twice.
    static const bool done = (RegisterOnce(), true);
    (void)done;
}

}  // namespace engine
