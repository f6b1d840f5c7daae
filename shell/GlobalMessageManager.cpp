/*
 * Registers the manager's type under its class name: the start-up constant triggers it, and the
 * function-local static makes further calls do nothing.
 */
#include "shell/GlobalMessageManager.hpp"

#include "engine/core/TypeRegistry.hpp"

namespace hub {

void GlobalMessageManager::RegisterType() {
    static const bool done =
        (engine::TypeRegistry::Register<GlobalMessageManager, engine::Behaviour>(std::string(kClassName)), true);
    (void)done;
}

namespace {
[[maybe_unused]] const bool kRegisteredAtStart = (GlobalMessageManager::RegisterType(), true);
}  // namespace

}  // namespace hub
