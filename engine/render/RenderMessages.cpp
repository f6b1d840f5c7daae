/*
 * Delivers named messages to an object's components by looking methods up on their registered
 * types. Sending first checks for a receiver, then calls each one through handles, because a
 * callback may change the component list.
 */
#include "engine/render/RenderMessages.hpp"

#include "engine/core/Component.hpp"
#include "engine/core/GuardedCall.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/TypeRegistry.hpp"

#include <algorithm>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace engine {

namespace {

// Looks up by the component's dynamic type. Unregistered types are remembered as null too, so a
// type must be registered before its first lookup here.
const MethodInfo* FindReceiver(const Component& component, std::string_view method, std::size_t arguments) {
    // Most components receive nothing; remember the type lookups, since this runs per renderer per frame.
    static std::unordered_map<std::type_index, const TypeInfo*> types;
    const std::type_index type = typeid(component);
    auto it = types.find(type);
    if (it == types.end()) it = types.emplace(type, TypeRegistry::Find(type)).first;
    return it->second ? it->second->FindMethod(method, arguments) : nullptr;
}

}  // namespace

int SendRenderMessage(SceneObject& object, std::string_view method, std::span<const Value> arguments) {
    // This first scan spares objects without a receiver the cost of building the snapshot.
    const bool any = std::any_of(object.Components().begin(), object.Components().end(), [&](const auto& component) {
        return FindReceiver(*component, method, arguments.size()) != nullptr;
    });
    if (!any) return 0;
    int received = 0;
    // A receiver may add or remove components: walk a snapshot by id.
    std::vector<Handle<Component>> components;
    for (const auto& component : object.Components()) components.emplace_back(component.get());
    for (const auto& handle : components) {
        Component* component = handle.Get();
        // An earlier receiver may have destroyed this component.
        if (!component) continue;
        const MethodInfo* receiver = FindReceiver(*component, method, arguments.size());
        if (!receiver) continue;
        // Counted before the call, so a receiver that fails still counts.
        ++received;
        GuardedCall(DescribeCall(method, *component), [&] { receiver->invoke(*component, arguments); });
    }
    return received;
}

bool ReceivesRenderMessage(const SceneObject& object, std::string_view method) {
    for (const auto& component : object.Components()) {
        // Zero and two are the argument counts the render system sends.
        if (FindReceiver(*component, method, 0) || FindReceiver(*component, method, 2)) return true;
    }
    return false;
}

}  // namespace engine
