#pragma once

#include <string_view>

namespace engine {

enum class BlendMode { Opaque, Alpha, Additive };
enum class ShaderProgram { Unlit, Lit, Outline };

// What a material's shader name asks for. Names holding "Additive" add, "Transparent",
// "Sprite", "Alpha" or "UI" blend by alpha; "Outline" is a flat-colour shell; "Unlit" is
// texture times colour times vertex colour; anything else ("Standard", "Diffuse") is lit.
struct ShaderKind {
    ShaderProgram program = ShaderProgram::Lit;
    BlendMode blend = BlendMode::Opaque;

    static ShaderKind Of(std::string_view shaderName);
    bool IsTransparent() const { return blend != BlendMode::Opaque; }
};

}  // namespace engine
