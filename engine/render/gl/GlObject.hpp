#pragma once

#include "engine/render/gl/GlApi.hpp"

namespace engine::gl {

// One GL object name with the call that deletes it; move-only, deleted with its owner.
class GlObject {
public:
    enum class Kind { Buffer, Texture, VertexArray, Framebuffer, Renderbuffer, Program, Shader };

    GlObject() = default;
    static GlObject Make(const GlApi& api, Kind kind);
    // Takes a name made elsewhere (programs and shaders are made by their own calls).
    GlObject(const GlApi& api, Kind kind, GLuint name) : api_(&api), kind_(kind), name_(name) {}
    ~GlObject() { Reset(); }
    GlObject(GlObject&& other) noexcept;
    GlObject& operator=(GlObject&& other) noexcept;
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;

    GLuint Name() const { return name_; }
    explicit operator bool() const { return name_ != 0; }
    void Reset();

private:
    const GlApi* api_ = nullptr;
    Kind kind_ = Kind::Buffer;
    GLuint name_ = 0;
};

}  // namespace engine::gl
