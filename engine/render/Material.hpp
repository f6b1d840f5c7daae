#pragma once

#include "engine/assets/AssetObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/math/Color.hpp"
#include "engine/render/RenderAssetTypes.hpp"
#include "engine/render/Texture.hpp"

#include <map>
#include <string>
#include <string_view>

namespace engine {

// A shader name and its properties: colours, numbers and textures by property name.
// "_Color" and "_MainTex" are the main colour and texture.
class Material : public AssetObject {
public:
    static constexpr AssetType kType = asset_types::Material;

    explicit Material(std::string name, std::string shader = "Standard");

    AssetType Type() const override { return asset_types::Material; }
    void CollectReferences(std::vector<InstanceId>& into) const override;

    const std::string& Shader() const { return shader_; }
    void SetShader(std::string shader) { shader_ = std::move(shader); }

    Color GetColor(std::string_view property = "_Color") const;
    void SetColor(std::string_view property, Color colour) { colours_[std::string(property)] = colour; }
    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float value) { floats_[std::string(property)] = value; }
    Texture* GetTexture(std::string_view property = "_MainTex") const;
    void SetTexture(std::string_view property, const Texture* texture) { textures_[std::string(property)] = texture; }
    bool HasProperty(std::string_view property) const;

    const std::map<std::string, Color, std::less<>>& Colors() const { return colours_; }
    const std::map<std::string, float, std::less<>>& Floats() const { return floats_; }

private:
    std::string shader_;
    std::map<std::string, Color, std::less<>> colours_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Handle<Texture>, std::less<>> textures_;
};

}  // namespace engine
