/*
 * Registers the messaging components once per process, whether static initialisation or an
 * explicit call comes first.
 */
#include "messaging/MessagingTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "messaging/MessengerHelper.hpp"
#include "messaging/PuloMessengerBehaviour.hpp"

namespace hub {

namespace {

void RegisterOnce() {
    engine::TypeRegistry::Register<PuloMessengerBehaviour, engine::Behaviour>("PuloMessengerBehaviour")
        .Method("RemoveAllListeners", &PuloMessengerBehaviour::RemoveAllListeners);
    engine::TypeRegistry::Register<MessengerHelper, engine::Behaviour>("MessengerHelper");
}

// The comma expression lets a void call initialise a constant, which triggers registration at
// start.
[[maybe_unused]] const bool kRegisteredAtStart = (RegisterMessagingTypes(), true);

}  // namespace

void RegisterMessagingTypes() {
    // A function-local static runs its initialiser once, so later calls do nothing.
    static const bool done = (RegisterOnce(), true);
    (void)done;
}

}  // namespace hub
