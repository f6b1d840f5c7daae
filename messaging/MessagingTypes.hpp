#pragma once

namespace hub {

// Registers the messaging components (PuloMessengerBehaviour, MessengerHelper) with the type
// registry; runs at start and again, harmlessly, when called.
void RegisterMessagingTypes();

}  // namespace hub
