/*
 * Looks up a block's overriding values by name and falls back to a default when the name is not
 * held; code that must tell an unset colour, float or vector from a stored default uses the Find
 * methods.
 */
#include "engine/render/MaterialPropertyBlock.hpp"

namespace engine {

Texture* MaterialPropertyBlock::FindTexture(std::string_view property) const {
    const auto* held = Find(textures_, property);
    return held ? held->Get() : nullptr;
}

Color MaterialPropertyBlock::GetColor(std::string_view property) const {
    const Color* held = FindColor(property);
    return held ? *held : Color();
}

float MaterialPropertyBlock::GetFloat(std::string_view property) const {
    const float* held = FindFloat(property);
    return held ? *held : 0.0f;
}

Vector4 MaterialPropertyBlock::GetVector(std::string_view property) const {
    const Vector4* held = FindVector(property);
    return held ? *held : Vector4();
}

void MaterialPropertyBlock::Clear() {
    colours_.clear();
    floats_.clear();
    vectors_.clear();
    textures_.clear();
}

}  // namespace engine
