#include "scripthost/ScriptHostTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "engine/packs/TemplateFields.hpp"
#include "scripthost/LuaAnimatorComponent.hpp"
#include "scripthost/LuaBehaviour.hpp"
#include "scripthost/LuaComponent.hpp"
#include "scripthost/LuaComponentVariants.hpp"
#include "scripthost/LuaManager.hpp"

namespace hub {

namespace {

template <class T>
void AssetsRefField(const char* typeName) {
    engine::TemplateFields::Register(typeName, "assetsRef",
                                     [](engine::Component& component, const engine::TemplateValue& value, std::string& error) {
                                         auto& owner = static_cast<T&>(component);
                                         return AssetsRef::FromTemplate(value, *owner.assetsRef, error);
                                     });
}

template <class T, class Base = void>
void ComponentType(const char* name) {
    engine::TypeRegistry::Register<T, Base>(name);
}

void RegisterOnce() {
    engine::TypeRegistry::Register<LuaManager>("LuaManager");

    engine::TypeRegistry::Register<LuaBehaviour>("LuaBehaviour")
        .Field("luaPath", &LuaBehaviour::luaPath)
        .Field("useRequireLua", &LuaBehaviour::useRequireLua);
    AssetsRefField<LuaBehaviour>("LuaBehaviour");

    engine::TypeRegistry::Register<LuaComponent>("LuaComponent")
        .Field("luaPath", &LuaComponent::luaPath)
        .Field("useRequireLua", &LuaComponent::useRequireLua);
    AssetsRefField<LuaComponent>("LuaComponent");

    ComponentType<LuaCollision2DComponent, LuaComponent>("LuaCollision2DComponent");
    ComponentType<LuaCollision3DComponent, LuaComponent>("LuaCollision3DComponent");
    ComponentType<LuaRenderComponent, LuaComponent>("LuaRenderComponent");
    ComponentType<LuaUGUIComponent, LuaComponent>("LuaUGUIComponent");
    ComponentType<LuaUGUIDragerComponent, LuaComponent>("LuaUGUIDragerComponent");
    ComponentType<LuaUGUIPointerAndDragerComponent, LuaComponent>("LuaUGUIPointerAndDragerComponent");
    // Animation events and the animator's callbacks arrive as messages by method name.
    engine::TypeRegistry::Register<LuaAnimatorComponent, LuaComponent>("LuaAnimatorComponent")
        .Method("AnimationFun", &LuaAnimatorComponent::AnimationFun)
        .Method("OnAnimatorMove", &LuaAnimatorComponent::OnAnimatorMove)
        .Method("OnAnimatorIK", &LuaAnimatorComponent::OnAnimatorIK);
}

[[maybe_unused]] const bool kRegisteredAtStart = (RegisterScriptHostTypes(), true);

}  // namespace

void RegisterScriptHostTypes() {
    static const bool done = (RegisterOnce(), true);
    (void)done;
}

}  // namespace hub
