#pragma once

#include "engine/core/Handle.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vector4.hpp"
#include "engine/render/Texture.hpp"

#include <map>
#include <string>
#include <string_view>

namespace engine {

// Per-renderer values that override its material's properties of the same name when drawn,
// without making a material instance.
class MaterialPropertyBlock {
public:
    void SetColor(std::string_view property, Color colour) { colours_[std::string(property)] = colour; }
    void SetFloat(std::string_view property, float value) { floats_[std::string(property)] = value; }
    void SetVector(std::string_view property, const Vector4& value) { vectors_[std::string(property)] = value; }
    void SetTexture(std::string_view property, const Texture* texture) { textures_[std::string(property)] = texture; }

    // Nothing when the block does not hold the property.
    const Color* FindColor(std::string_view property) const { return Find(colours_, property); }
    const float* FindFloat(std::string_view property) const { return Find(floats_, property); }
    const Vector4* FindVector(std::string_view property) const { return Find(vectors_, property); }
    // Null when not held, or when the texture is gone.
    Texture* FindTexture(std::string_view property) const;
    bool HasTexture(std::string_view property) const { return textures_.contains(property); }

    Color GetColor(std::string_view property) const;
    float GetFloat(std::string_view property) const;
    Vector4 GetVector(std::string_view property) const;

    bool IsEmpty() const { return colours_.empty() && floats_.empty() && vectors_.empty() && textures_.empty(); }
    void Clear();

private:
    template <class Map>
    static const typename Map::mapped_type* Find(const Map& map, std::string_view property) {
        auto it = map.find(property);
        return it == map.end() ? nullptr : &it->second;
    }

    std::map<std::string, Color, std::less<>> colours_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Vector4, std::less<>> vectors_;
    std::map<std::string, Handle<Texture>, std::less<>> textures_;
};

}  // namespace engine
