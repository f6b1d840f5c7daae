/*
 * Describes the script-bound components to the engine's type registry: their base types, the
 * fields that content can set and the engine events they accept as messages. The helper templates
 * turn a list of method names into registered member functions, so the event set of a variant is
 * the list given to Receives, Receives1 or Receives2, chosen by the number of values the event
 * carries. RegisterOnce runs the whole sequence, engine modules first. RegisterScriptHostTypes
 * guards it, so the start-up initialiser and later explicit calls share one pass.
 */
#include "scripthost/ScriptHostTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "engine/packs/TemplateFields.hpp"
#include "engine/physics/PhysicsTypes.hpp"
#include "engine/ui/UiTypes.hpp"
#include "engine/ui/events/UiEventTypes.hpp"
#include "engine/ui/widgets/UiWidgetTypes.hpp"
#include "scripthost/EventTriggerListener.hpp"
#include "engine/ui/text/UiTextTypes.hpp"
#include "scripthost/LuaAnimatorComponent.hpp"
#include "scripthost/LuaBehaviour.hpp"
#include "scripthost/LuaComponent.hpp"
#include "scripthost/LuaComponentVariants.hpp"
#include "scripthost/LuaManager.hpp"

namespace hub {

namespace {

// Under the reflected name, so that templates and reflection cannot name the type differently.
template <class T>
void AssetsRefField(const engine::TypeBuilder<T>& type) {
    // The callback gets the base Component and casts it down to T unchecked, relying on being
    // registered under T's own name. It fills the object that owner.assetsRef points to, so that
    // object must exist before a template is applied.
    engine::TemplateFields::Register(type.Info().name, "assetsRef",
                                     [](engine::Component& component, const engine::TemplateValue& value, std::string& error) {
                                         auto& owner = static_cast<T&>(component);
                                         return AssetsRef::FromTemplate(value, *owner.assetsRef, error);
                                     });
}

// The engine events a variant handles, as messages by method name: none, one or two values.
template <class T, MethodName... Names>
void Receives(engine::TypeBuilder<T>& type) {
    (type.Method(std::string(Names.View()), static_cast<void (T::*)()>(&LuaComponent::ReceiveMessage<Names>)), ...);
}
// The name is a template argument, so each event gets its own instantiation of ReceiveMessage1.
// The cast turns a pointer to a LuaComponent member into one to a T member, which lets the base
// implementation be registered on the derived type; T must derive from LuaComponent.
template <class T, MethodName... Names>
void Receives1(engine::TypeBuilder<T>& type) {
    (type.Method(std::string(Names.View()),
                 static_cast<void (T::*)(engine::Value)>(&LuaComponent::ReceiveMessage1<Names>)),
     ...);
}
template <class T, MethodName... Names>
void Receives2(engine::TypeBuilder<T>& type) {
    (type.Method(std::string(Names.View()),
                 static_cast<void (T::*)(engine::Value, engine::Value)>(&LuaComponent::ReceiveMessage2<Names>)),
     ...);
}

// Shared by the pointer-only variant and the combined one, so a change to this event list reaches
// both.
template <class T>
void PointerHandler(engine::TypeBuilder<T>& type) {
    // Pointer exit is deliberately not handled: only a script's own call reaches OnPointerExit.
    Receives1<T, "OnPointerUp", "OnPointerDown", "OnPointerEnter", "OnPointerClick">(type);
}

template <class T>
void DragHandler(engine::TypeBuilder<T>& type) {
    Receives1<T, "OnBeginDrag", "OnDrag", "OnEndDrag">(type);
}

void RegisterOnce() {
    // The collision components receive the physics module's contacts: its types come first.
    engine::RegisterPhysicsTypes();
    engine::RegisterUiTypes();
    engine::RegisterUiEventTypes();
    engine::RegisterUiWidgetTypes();
    engine::RegisterUiTextTypes();
    engine::TypeRegistry::Register<LuaManager, engine::Behaviour>("LuaManager");

    engine::TypeRegistry::Register<EventTriggerListener, engine::Behaviour>("EventTriggerListener");

    auto behaviour = engine::TypeRegistry::Register<LuaBehaviour, engine::Behaviour>("LuaBehaviour");
    // The two plain values are bound as fields; assetsRef needs its own parser and goes through
    // AssetsRefField.
    behaviour.Field("luaPath", &LuaBehaviour::luaPath).Field("useRequireLua", &LuaBehaviour::useRequireLua);
    AssetsRefField(behaviour);

    // Registered ahead of the variants below, which name it as their base.
    auto component = engine::TypeRegistry::Register<LuaComponent, engine::Behaviour>("LuaComponent");
    component.Field("luaPath", &LuaComponent::luaPath).Field("useRequireLua", &LuaComponent::useRequireLua);
    AssetsRefField(component);

    // The 2D and 3D variants differ in the names they accept: OnCollisionEnter2D here,
    // OnCollisionEnter below. An event left out of the list gets no method on the type.
    auto collision2D = engine::TypeRegistry::Register<LuaCollision2DComponent, LuaComponent>("LuaCollision2DComponent");
    Receives1<LuaCollision2DComponent, "OnCollisionEnter2D", "OnCollisionExit2D", "OnCollisionStay2D", "OnTriggerEnter2D",
              "OnTriggerStay2D", "OnTriggerExit2D", "OnJointBreak2D">(collision2D);

    auto collision3D = engine::TypeRegistry::Register<LuaCollision3DComponent, LuaComponent>("LuaCollision3DComponent");
    Receives1<LuaCollision3DComponent, "OnCollisionEnter", "OnCollisionExit", "OnCollisionStay", "OnTriggerEnter",
              "OnTriggerStay", "OnTriggerExit", "OnJointBreak">(collision3D);

    auto render = engine::TypeRegistry::Register<LuaRenderComponent, LuaComponent>("LuaRenderComponent");
    Receives<LuaRenderComponent, "OnBecameVisible", "OnBecameInvisible", "OnPostRender", "OnPreRender", "OnPreCull",
             "OnWillRenderObject", "OnRenderObject">(render);
    // The one event here that carries two values, hence a separate call from the list above.
    Receives2<LuaRenderComponent, "OnRenderImage">(render);

    auto pointer = engine::TypeRegistry::Register<LuaUGUIComponent, LuaComponent>("LuaUGUIComponent");
    PointerHandler(pointer);
    auto drag = engine::TypeRegistry::Register<LuaUGUIDragerComponent, LuaComponent>("LuaUGUIDragerComponent");
    DragHandler(drag);
    // Derives from LuaComponent directly, not from either UGUI variant above, so both event lists
    // have to be added to it.
    auto both = engine::TypeRegistry::Register<LuaUGUIPointerAndDragerComponent, LuaComponent>(
        "LuaUGUIPointerAndDragerComponent");
    PointerHandler(both);
    DragHandler(both);
    // Animation events and the animator's callbacks arrive as messages by method name.
    engine::TypeRegistry::Register<LuaAnimatorComponent, LuaComponent>("LuaAnimatorComponent")
        .Method("AnimationFun", &LuaAnimatorComponent::AnimationFun)
        .Method("OnAnimatorMove", &LuaAnimatorComponent::OnAnimatorMove)
        .Method("OnAnimatorIK", &LuaAnimatorComponent::OnAnimatorIK);
}

// Runs while this file's globals are initialised. The comma expression lets a void call yield the
// bool that the constant needs. Another file's initialiser may call RegisterScriptHostTypes
// earlier, and the guard there makes either order work.
[[maybe_unused]] const bool kRegisteredAtStart = (RegisterScriptHostTypes(), true);

}  // namespace

void RegisterScriptHostTypes() {
    // A function-local static is initialised on first use, once, even when several threads arrive
    // together. RegisterOnce must not call back into this function, since re-entering the
    // initialisation is undefined behaviour. If it throws, the static stays unset and the next
    // call starts again from the top.
    static const bool done = (RegisterOnce(), true);
    (void)done;
}

}  // namespace hub
