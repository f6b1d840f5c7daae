/*
 * Binds scene objects for scripts: creation, activity, layer, tag, components, messages and
 * instantiation. Most members point straight at engine methods; local functions adapt the rest,
 * turning references into pointers or filling in arguments that scripts don't pass.
 */
#include "engine/core/Component.hpp"
#include "engine/core/ObjectCopy.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/SceneSource.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/Value.hpp"
#include "engine/lua/Binder.hpp"
#include "engine/lua/core/EngineBindings.hpp"

#include <optional>
#include <stdexcept>
#include <string>

namespace engine::lua {

namespace {

// Only a missing name falls back to "New Object"; an empty string counts as a name and is passed
// on.
engine::SceneObject* Create(std::optional<std::string> name) {
    return &engine::SceneObject::Create(name ? *name : "New Object");
}

engine::Component* GetComponent(const engine::SceneObject& object, std::string_view typeName) {
    return object.GetComponent(typeName);
}

engine::Component* AddComponent(engine::SceneObject& object, std::string_view typeName) {
    return object.AddComponent(typeName);
}

// Scripts cannot choose the options: DontRequireReceiver is passed every time, and the engine's
// int result is returned as it is.
int SendMessage(engine::SceneObject& object, std::string_view method, const engine::Value& argument) {
    return object.SendMessage(method, argument, engine::SendMessageOptions::DontRequireReceiver);
}

void SetTag(engine::SceneObject& object, const std::string& tag) { object.SetTag(tag); }

// A template builds its tree; a live scene object is copied with its subtree. Anything else is
// a script's mistake worth an error rather than a silent nil.
engine::SceneObject* InstantiateUnder(engine::Object* original, engine::Transform* parent) {
    // Must come first: a null original would fail both casts below and then be dereferenced for
    // its name in the last error.
    if (!original) throw std::invalid_argument("the original is nil");
    if (const auto* source = dynamic_cast<const engine::SceneSource*>(original)) return source->Instantiate(parent);
    if (const auto* object = dynamic_cast<const engine::SceneObject*>(original)) {
        return &engine::ObjectCopy::Instantiate(*object, parent);
    }
    // An original named Door that fits neither case gives: "Door" is neither a template nor a
    // scene object.
    throw std::invalid_argument(std::string("\"") + original->Name() + "\" is neither a template nor a scene object");
}

// Passes a null parent, so both overloads share the same checks and errors.
engine::SceneObject* Instantiate1(engine::Object* original) { return InstantiateUnder(original, nullptr); }
engine::SceneObject* Instantiate2(engine::Object* original, engine::Transform* parent) {
    return InstantiateUnder(original, parent);
}

constexpr Member kMembers[] = {
    New<&Create>(),
    Method<&engine::SceneObject::GetTransform>("GetTransform"),
    Method<&engine::SceneObject::ActiveSelf>("ActiveSelf"),
    Method<&engine::SceneObject::ActiveInHierarchy>("ActiveInHierarchy"),
    Method<&engine::SceneObject::SetActive>("SetActive"),
    Method<&engine::SceneObject::Layer>("Layer"),
    Method<&engine::SceneObject::SetLayer>("SetLayer"),
    Method<&engine::SceneObject::Tag>("Tag"),
    Method<&SetTag>("SetTag"),
    Method<&engine::SceneObject::CompareTag>("CompareTag"),
    Method<&GetComponent>("GetComponent"),
    Method<&AddComponent>("AddComponent"),
    Method<&SendMessage>("SendMessage"),
    Function<&Instantiate1, &Instantiate2>("Instantiate"),
    End(),
};

}  // namespace

void OpenSceneObject(LuaState& lua) {
    // Naming engine::Object as the base lets scripts call Name, SetName and the like on scene
    // objects; OpenObject has to run earlier, as it does in OpenEngineBindings.
    RegisterClass<engine::SceneObject, engine::Object>(lua, "Engine", "SceneObject", kMembers);
}

}  // namespace engine::lua
