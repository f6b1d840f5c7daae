/*
 * Builds the built-in shader programs from the source strings below. The constructor compiles the
 * shared vertex stage and the fragment stage that FragmentOf picks, links them, and then looks up
 * the uniform locations; a failed compile or link throws with the driver's log. Texture
 * coordinates go through uPlacement as uv * scale + offset, so 0.25 with scale 2 and offset 0.5
 * gives 1.0.
 */
#include "engine/render/gl/GlProgram.hpp"

#include <stdexcept>
#include <string>

namespace engine::gl {

namespace {

// Every program shares the vertex stage: position, normal, texture coordinates, colour.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColour;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform vec4 uPlacement;
uniform float uOutline;
out vec2 vUV;
out vec4 vColour;
out vec3 vNormal;
void main() {
    vec4 world = uModel * vec4(aPosition + aNormal * uOutline, 1.0);
    gl_Position = uViewProjection * world;
    vUV = aUV * uPlacement.zw + uPlacement.xy;
    vColour = aColour;
    vNormal = mat3(uModel) * aNormal;
}
)";

constexpr const char* kUnlit = R"(#version 330 core
in vec2 vUV;
in vec4 vColour;
in vec3 vNormal;
uniform sampler2D uTexture;
uniform vec4 uColour;
out vec4 fragment;
void main() { fragment = texture(uTexture, vUV) * uColour * vColour; }
)";

// Brightness runs from 0.35 facing away from the light to 1.0 facing it, for a light direction of
// unit length; a dot product of 0.5 gives 0.35 + 0.65 * 0.5 = 0.675. A zero normal cannot be
// normalized, so vertices without one skip the shading and stay at 1.0.
constexpr const char* kLit = R"(#version 330 core
in vec2 vUV;
in vec4 vColour;
in vec3 vNormal;
uniform sampler2D uTexture;
uniform vec4 uColour;
uniform vec3 uLightDirection;
out vec4 fragment;
void main() {
    vec4 base = texture(uTexture, vUV) * uColour * vColour;
    float lit = 1.0;
    if (dot(vNormal, vNormal) > 1e-8) lit = 0.35 + 0.65 * max(dot(normalize(vNormal), -uLightDirection), 0.0);
    fragment = vec4(base.rgb * lit, base.a);
}
)";

constexpr const char* kOutline = R"(#version 330 core
in vec2 vUV;
in vec4 vColour;
in vec3 vNormal;
uniform vec4 uColour;
out vec4 fragment;
void main() { fragment = uColour; }
)";

// The name goes into a GlObject at once, so the throw below also deletes the shader.
GlObject Compile(const GlApi& api, GLenum stage, const char* source) {
    GlObject shader(api, GlObject::Kind::Shader, api.CreateShader(stage));
    api.ShaderSource(shader.Name(), 1, &source, nullptr);
    api.CompileShader(shader.Name());
    GLint ok = 0;
    api.GetShaderiv(shader.Name(), GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        api.GetShaderInfoLog(shader.Name(), sizeof log, nullptr, log);
        throw std::runtime_error(std::string("shader does not compile: ") + log);
    }
    return shader;
}

const char* FragmentOf(ShaderProgram which) {
    switch (which) {
        case ShaderProgram::Unlit: return kUnlit;
        case ShaderProgram::Lit: return kLit;
        case ShaderProgram::Outline: return kOutline;
    }
    return kUnlit;
}

}  // namespace

GlProgram::GlProgram(const GlApi& api, ShaderProgram which) : program_(GlObject::Make(api, GlObject::Kind::Program)) {
    // Both shaders are deleted when the constructor ends; GL keeps an attached shader alive until
    // its program goes.
    const GlObject vertex = Compile(api, GL_VERTEX_SHADER, kVertex);
    const GlObject fragment = Compile(api, GL_FRAGMENT_SHADER, FragmentOf(which));
    api.AttachShader(program_.Name(), vertex.Name());
    api.AttachShader(program_.Name(), fragment.Name());
    api.LinkProgram(program_.Name());
    GLint ok = 0;
    api.GetProgramiv(program_.Name(), GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        api.GetProgramInfoLog(program_.Name(), sizeof log, nullptr, log);
        throw std::runtime_error(std::string("shader program does not link: ") + log);
    }
    // A uniform the linked program does not use gets -1, as uTexture does for the outline. GL
    // ignores a glUniform call on -1, so callers can set the full list for each program.
    viewProjection = api.GetUniformLocation(program_.Name(), "uViewProjection");
    model = api.GetUniformLocation(program_.Name(), "uModel");
    colour = api.GetUniformLocation(program_.Name(), "uColour");
    texture = api.GetUniformLocation(program_.Name(), "uTexture");
    placement = api.GetUniformLocation(program_.Name(), "uPlacement");
    outline = api.GetUniformLocation(program_.Name(), "uOutline");
    lightDirection = api.GetUniformLocation(program_.Name(), "uLightDirection");
}

}  // namespace engine::gl
