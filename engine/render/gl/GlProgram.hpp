#pragma once

#include "engine/render/ShaderKind.hpp"
#include "engine/render/gl/GlObject.hpp"

namespace engine::gl {

// One linked shader program of the small built-in set, with its uniform locations.
class GlProgram {
public:
    // Throws std::runtime_error with the compiler's log when it does not build.
    GlProgram(const GlApi& api, ShaderProgram which);

    GLuint Name() const { return program_.Name(); }
    GLint viewProjection = -1;
    GLint model = -1;
    GLint colour = -1;
    GLint texture = -1;
    GLint placement = -1;
    GLint outline = -1;
    GLint lightDirection = -1;

private:
    GlObject program_;
};

}  // namespace engine::gl
