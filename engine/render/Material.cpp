#include "engine/render/Material.hpp"

namespace engine {

Material::Material(std::string name, std::string shader) : AssetObject(std::move(name)), shader_(std::move(shader)) {
    colours_["_Color"] = Color::white;
}

void Material::CollectReferences(std::vector<InstanceId>& into) const {
    for (const auto& [property, texture] : textures_) into.push_back(texture.Id());
}

Color Material::GetColor(std::string_view property) const {
    auto it = colours_.find(property);
    return it == colours_.end() ? Color::white : it->second;
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

Texture* Material::GetTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second.Get();
}

bool Material::HasProperty(std::string_view property) const {
    return colours_.contains(property) || floats_.contains(property) || textures_.contains(property);
}

}  // namespace engine
