/*
 * Disabling this component triggers a Cleanup of the shared messenger table.
 */
#include "messaging/MessengerHelper.hpp"

#include "messaging/PuloMessenger.hpp"

namespace hub {

void MessengerHelper::OnDisabled() { PuloMessenger::Cleanup(); }

}  // namespace hub
