/*
 * Registers engine::Material with Lua as Engine.Material, derived from Object, with a constructor
 * that takes a shader name.
 */
#include "engine/assets/AssetStore.hpp"
#include "engine/lua/Binder.hpp"
#include "engine/lua/core/EngineBindings.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/lua/RenderBindings.hpp"

#include <string>

namespace engine::lua {

namespace {

// Material.New(shaderName), in the asset store.
engine::Material* Create(const std::string& shader) {
    // The store holds the new material; the script gets a plain pointer to it. The shader name is
    // passed for both arguments.
    return &engine::AssetStore::Create<engine::Material>(shader, shader);
}

// Builds the Color from four numbers, so scripts can pass the components directly.
void SetColor(engine::Material& material, const std::string& property, float r, float g, float b, float a) {
    material.SetColor(property, engine::Color(r, g, b, a));
}

void SetFloat(engine::Material& material, const std::string& property, float value) { material.SetFloat(property, value); }

constexpr Member kMembers[] = {
    New<&Create>(),
    Method<&engine::Material::Shader>("Shader"),
    Method<&SetColor>("SetColor"),
    Method<&SetFloat>("SetFloat"),
    Method<&engine::Material::MainTexture>("MainTexture"),
    Method<&engine::Material::SetMainTexture>("SetMainTexture"),
    End(),
};

}  // namespace

void OpenMaterial(LuaState& lua) { RegisterClass<engine::Material, engine::Object>(lua, "Engine", "Material", kMembers); }

}  // namespace engine::lua
