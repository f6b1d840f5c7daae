#pragma once

#include "engine/assets/AssetObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector4.hpp"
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
    // A copy of every property, named after the source.
    Material(const Material& source, std::string name);
    // A copy in the asset store, named source + " (Instance)".
    static Material& CreateCopy(const Material& source);

    // Property names as small integers, the same number for the same name in the whole process.
    static int PropertyToID(std::string_view property);
    static const std::string& PropertyName(int id);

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
    Vector4 GetVector(std::string_view property) const;
    void SetVector(std::string_view property, const Vector4& value) { vectors_[std::string(property)] = value; }

    Color GetColor(int id) const { return GetColor(PropertyName(id)); }
    void SetColor(int id, Color colour) { SetColor(PropertyName(id), colour); }
    float GetFloat(int id) const { return GetFloat(PropertyName(id)); }
    void SetFloat(int id, float value) { SetFloat(PropertyName(id), value); }
    Texture* GetTexture(int id) const { return GetTexture(PropertyName(id)); }
    void SetTexture(int id, const Texture* texture) { SetTexture(PropertyName(id), texture); }

    Texture* MainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(const Texture* texture) { SetTexture("_MainTex", texture); }
    Color MainColor() const { return GetColor("_Color"); }

    // Placement of a texture property: offset and scale of its coordinates (0,0 and 1,1 unless set).
    Vector2 GetTextureOffset(std::string_view property = "_MainTex") const;
    void SetTextureOffset(std::string_view property, Vector2 offset);
    Vector2 GetTextureScale(std::string_view property = "_MainTex") const;
    void SetTextureScale(std::string_view property, Vector2 scale);

    const std::map<std::string, Color, std::less<>>& Colors() const { return colours_; }
    const std::map<std::string, float, std::less<>>& Floats() const { return floats_; }

private:
    std::string shader_;
    std::map<std::string, Color, std::less<>> colours_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Handle<Texture>, std::less<>> textures_;
    std::map<std::string, Vector4, std::less<>> vectors_;
    // x, y: offset; z, w: scale.
    std::map<std::string, Vector4, std::less<>> placements_;
};

}  // namespace engine
