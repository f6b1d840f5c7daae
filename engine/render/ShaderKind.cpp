/*
 * Derives program and blend mode from case-sensitive substrings of a shader name, in two
 * independent steps; the first match in each wins.
 */
#include "engine/render/ShaderKind.hpp"

namespace engine {

namespace {

bool Has(std::string_view name, std::string_view part) { return name.find(part) != std::string_view::npos; }

}  // namespace

ShaderKind ShaderKind::Of(std::string_view name) {
    ShaderKind kind;
    if (Has(name, "Outline")) {
        kind.program = ShaderProgram::Outline;
    } else if (Has(name, "Unlit") || Has(name, "Sprite") || Has(name, "UI") || Has(name, "Particle")) {
        kind.program = ShaderProgram::Unlit;
    }
    // Additive is tested first, so "Particle Additive" is unlit and additive, not alpha-blended.
    if (Has(name, "Additive")) {
        kind.blend = BlendMode::Additive;
    } else if (Has(name, "Transparent") || Has(name, "Sprite") || Has(name, "Alpha") || Has(name, "UI") ||
               Has(name, "Particle")) {
        kind.blend = BlendMode::Alpha;
    }
    return kind;
}

}  // namespace engine
